// The log capture as the scripts see them: its instance, its setters (which cannot be read
// back), the upload and the per-user configuration.
#include "diagnostics/lua_diagnostics.h"

#include "diagnostics/LogHelper.h"
#include "engine/core/Behaviour.h"
#include "engine/lua/Lua.h"

#include <cstdint>
#include <string>

namespace {

// A property the scripts may only set: reading it is an error, as it would be for a setter
// without a getter. (The base address may be a presigned one, which is not for reading back.)
template <typename V>
auto WriteOnly(const char* name) {
    return [name](LogHelper&) -> V {
        throw lua::Error(std::string("LogHelper.") + name + " can only be set");
    };
}

}  // namespace

void RegisterDiagnosticsApi(lua::State& state) {
    using Callback = lua::Function<void(bool, std::string)>;
    state.Class<LogHelper>("LogHelper")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", &LogHelper::Instance)
        .Property("maxLogCnt", WriteOnly<int32_t>("maxLogCnt"), &LogHelper::SetMaxLogCnt)
        .Property("fullLogMode", WriteOnly<bool>("fullLogMode"), &LogHelper::SetFullLogMode)
        .Property("autoUpload", WriteOnly<bool>("autoUpload"), &LogHelper::SetAutoUpload)
        .Property("s3Url", WriteOnly<std::string>("s3Url"), &LogHelper::SetS3Url)
        .Property("localLogDir", WriteOnly<std::string>("localLogDir"), &LogHelper::SetLocalLogDir)
        .Method("DownLoadLogConfig",
                [](LogHelper& helper, const std::string& userId, const Callback& callback) {
                    LogHelper::ConfigCallback wrapped;
                    if (callback)
                        wrapped = [callback](bool success, const std::string& text) {
                            callback(success, text);
                        };
                    helper.DownLoadLogConfig(userId, std::move(wrapped));
                },
                {"userId", "callback"})
        .Method("SaveLog2File",
                [](LogHelper& helper, bool bOnlyError) { helper.SaveLog2File(bOnlyError); },
                {"bOnlyError"})
        .Method("StartUploadLog", &LogHelper::StartUploadLog)
        .Method("AddIgnoreErrorMsg",
                [](LogHelper& helper, const std::string& msg) {
                    if (!helper.AddIgnoreErrorMsg(msg))
                        throw lua::Error("LogHelper.AddIgnoreErrorMsg: '" + msg +
                                         "' is on the ignore list already");
                },
                {"msg"})
        .Method("RemoveIgnoreErrorMsg", &LogHelper::RemoveIgnoreErrorMsg, {"msg"});
}
