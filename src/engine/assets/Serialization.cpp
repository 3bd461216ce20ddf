#include "engine/assets/Serialization.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

namespace engine {

std::string AssetToken::Describe() const {
    return key.empty() ? fmt::format("guid {}", guid) : fmt::format("'{}'", key);
}

bool UnknownMembers::FirstTime(std::string_view type, std::string_view member) {
    return m_seen.emplace(std::string(type), std::string(member)).second;
}

void ReadContext::UnknownMember(std::string_view type, std::string_view member,
                                std::string_view message) {
    if (strict())
        Fail(message);
    if (!m_tolerated->FirstTime(type, member))
        return;
    std::string source = Source();
    Log::Warning("Content: {}{}{}{}; passed over, and not said again this run", source,
                 source.empty() ? "" : ": ", m_path.empty() ? "" : m_path + ": ", message);
}

bool ReadContext::HasLocal(int64_t id) const {
    return m_locals != nullptr && m_locals->contains(id);
}

Object* ReadContext::Local(int64_t id) const {
    if (m_locals == nullptr)
        return nullptr;
    auto it = m_locals->find(id);
    return it == m_locals->end() ? nullptr : it->second;
}

ReadContext::Scope ReadContext::Enter(std::string_view member) {
    size_t mark = m_path.size();
    if (!m_path.empty())
        m_path.push_back('.');
    m_path.append(member);
    return Scope(*this, mark);
}

ReadContext::Scope ReadContext::Enter(size_t index) {
    size_t mark = m_path.size();
    m_path += fmt::format("[{}]", index);
    return Scope(*this, mark);
}

ReadContext::Scope ReadContext::At(std::string path) {
    std::swap(path, m_path);
    return Scope(*this, std::move(path));
}

void ReadContext::Fail(std::string_view message) const {
    if (m_path.empty())
        throw ContentError(std::string(message));
    throw ContentError(fmt::format("{}: {}", m_path, message));
}

namespace detail {

void FailExpected(ReadContext& context, const char* what) {
    context.Fail(fmt::format("expected {}", what));
}

double ReadNumber(const rapidjson::Value& value, ReadContext& context) {
    if (!value.IsNumber())
        FailExpected(context, "a number");
    return value.GetDouble();
}

void ReadFloats(const rapidjson::Value& value, ReadContext& context, float* out, unsigned count,
                const char* what) {
    if (!value.IsArray() || value.Size() != count)
        FailExpected(context, what);
    for (unsigned i = 0; i < count; ++i) {
        if (!value[i].IsNumber())
            FailExpected(context, what);
        out[i] = static_cast<float>(value[i].GetDouble());
    }
}

AssetToken ReadToken(const rapidjson::Value& value, ReadContext& context) {
    if (!value.IsObject() || value.MemberCount() != 1)
        FailExpected(context, "{\"key\": ...} or {\"guid\": ...}");
    const auto& member = *value.MemberBegin();
    std::string_view name(member.name.GetString(), member.name.GetStringLength());
    if ((name != "key" && name != "guid") || !member.value.IsString())
        FailExpected(context, "{\"key\": ...} or {\"guid\": ...}");
    std::string_view text(member.value.GetString(), member.value.GetStringLength());
    if (text.empty())
        context.Fail("empty asset reference");
    return name == "key" ? AssetToken{text, {}} : AssetToken{{}, text};
}

Object* ReadReference(const rapidjson::Value& value, ReadContext& context,
                      const AssetRequest* asAsset) {
    if (value.IsNull())
        return nullptr;
    if (value.IsObject() && value.MemberCount() == 1 && value.HasMember("ref")) {
        const auto& id = value["ref"];
        if (!id.IsInt64())
            FailExpected(context, "an integer id in {\"ref\": id}");
        if (!context.HasLocal(id.GetInt64()))
            context.Fail(
                fmt::format("no object or component with id {} in this file", id.GetInt64()));
        return context.Local(id.GetInt64());
    }
    if (asAsset == nullptr)
        FailExpected(context, "{\"ref\": id} or null");
    if (!value.IsObject())
        FailExpected(context, "{\"ref\": id}, {\"key\": ...}, {\"guid\": ...} or null");
    return context.Asset(ReadToken(value, context), *asAsset);
}

}  // namespace detail
}  // namespace engine
