#include "components/LuaComponent.h"

#include "components/LuaHost.h"
#include "components/ReferenceContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

using engine::Log;

namespace {

// An include file is a list of require lines; anything larger is not one we wrote.
constexpr size_t kMaxIncludeFileBytes = 4 * 1024 * 1024;
constexpr std::string_view kScriptsRoot = "Scripts/Lua";

// Where a category's scripts go and the include file that requires them, below the asset
// directory; none for a component without a category.
struct GenPaths {
    const char* dir;
    const char* include;
};

const GenPaths* PathsOf(LuaComponent::GenLuaType type) {
    using Type = LuaComponent::GenLuaType;
    static constexpr GenPaths kWindow{"Scripts/Lua/UI/Window",
                                      "Scripts/Lua/UI/Window/WindowInclude.lua"};
    static constexpr GenPaths kComponent{"Scripts/Lua/UI/Window/Component",
                                         "Scripts/Lua/UI/Window/WindowInclude.lua"};
    static constexpr GenPaths kScene{"Scripts/Lua/Scene", "Scripts/Lua/Scene/SceneInclude.lua"};
    switch (type) {
        case Type::View:
        case Type::Window:
            return &kWindow;
        case Type::UIComponent:
            return &kComponent;
        case Type::Scene:
            return &kScene;
        default:
            return nullptr;
    }
}

// The first entry named `name` takes the value as its own kind (another kind clears it) and is
// mirrored into the instance. False when no entry has that name.
template <typename Kind, typename Entry>
bool SetFirstNamed(std::vector<Entry>& entries, const std::string& name,
                   const LuaComponent::Value& value, const lua::Ref& table) {
    auto it = std::ranges::find(entries, name, &Entry::name);
    if (it == entries.end())
        return false;
    const Kind* given = std::get_if<Kind>(&value);
    it->value = given ? *given : Kind{};
    if (table)
        table.Set(name, it->value);
    return true;
}

}  // namespace

LuaComponent::LuaComponent(const LuaComponent& other)
    : Cloneable(other),
      m_type(other.m_type),
      m_genType(other.m_genType),
      m_objectReference(other.m_objectReference),
      m_strings(other.m_strings),
      m_assetReferences(other.m_assetReferences) {}

lua::Ref LuaComponent::GetLuaTable() {
    if (!m_bIsInitd)
        Init();
    return m_table;
}

void LuaComponent::Init() {
    if (m_bIsInitd)
        return;
    if (m_type.empty()) {
        Log::Error("lua type is not specified on {} ({})", gameObject()->name(),
                   ComponentTypeName());
        return;
    }
    LuaHost* host = LuaHost::Instance();
    if (host == nullptr || !host->isInitialized()) {
        // Stays uninitialised, so the first GetLuaTable after the scripts started makes it.
        Log::Error("LuaComponent: the scripts have not started; {} ({}) has no {} yet",
                   gameObject()->name(), ComponentTypeName(), m_type);
        return;
    }
    // Set before the instance's Awake runs: an Awake that asks for the table gets this one.
    m_bIsInitd = true;
    m_table = host->CreateLuaComponentByName(gameObject(), m_type);
    if (m_table.type() != lua::Type::Table) {
        Log::Error("LuaComponent: the scripts made no {} instance for {} ({})", m_type,
                   gameObject()->name(), ComponentTypeName());
        m_table.Reset();
        return;
    }
    SetValuesToLua();
    BindMethods();
    if (m_onAwake)
        m_onAwake(m_table);
}

void LuaComponent::BindMethods() {
    m_onAwake = Method(m_table, "Awake");
    m_onStart = Method(m_table, "Start");
    m_onEnable = Method(m_table, "OnEnable");
    m_onDisable = Method(m_table, "OnDisable");
    m_onDestroy = Method(m_table, "OnDestroy");
    m_onUpdate = UpdateMethod(m_table, "Update");
}

void LuaComponent::SetValuesToLua() {
    if (!m_table)
        return;
    // In this order, so a later entry of the same name wins: strings over object references,
    // asset references over both.
    for (const auto& reference : m_objectReference)
        Store(reference);
    for (const auto& entry : m_strings)
        m_table.Set(entry.name, entry.value);
    for (const auto& entry : m_assetReferences)
        m_table.Set(entry.name, entry.value);
}

void LuaComponent::Store(const ObjectReference& reference) {
    auto* container = dynamic_cast<ReferenceContainer*>(reference.value.get());
    if (container != nullptr && container->IsNeedSetValueToLua) {
        for (const auto& entry : container->ObjReference())
            m_table.Set(entry.name, entry.value);
        return;
    }
    m_table.Set(reference.name, reference.value);
}

void LuaComponent::SetValueForName(const std::string& name, const Value& value) {
    // Names are looked up in the order the values are stored; an unknown name adds nothing.
    SetFirstNamed<engine::Object*>(m_objectReference, name, value, m_table) ||
        SetFirstNamed<std::string>(m_strings, name, value, m_table) ||
        SetFirstNamed<engine::AssetReference>(m_assetReferences, name, value, m_table);
}

void LuaComponent::Call(const std::string& funName) {
    if (!m_table)
        return;
    if (Method method(m_table, funName); method)
        method(m_table);
}

void LuaComponent::OnEnable() {
    if (m_onEnable)
        m_onEnable(m_table);
}

void LuaComponent::Start() {
    // At most once: the binding goes before the call.
    if (Method start = std::exchange(m_onStart, {}))
        start(m_table);
}

void LuaComponent::OnDisable() {
    if (m_onDisable)
        m_onDisable(m_table);
}

void LuaComponent::LuaDispose() {
    // Taken before the call, so an "OnDestroy" that disposes its own component again does not
    // reach itself a second time; m_bIsInitd stays set, so no new instance is ever made.
    if (Method onDestroy = std::exchange(m_onDestroy, {}))
        onDestroy(m_table);
    m_onUpdate.Reset();
    m_table.Reset();
    m_onAwake.Reset();
    m_onStart.Reset();
    m_onEnable.Reset();
    m_onDisable.Reset();
}

void LuaComponent::RemapReferences(const engine::ReferenceRemap& remap) {
    for (auto& reference : m_objectReference)
        remap.Remap(reference.value);
}

// --- authoring-time code generation

std::string LuaComponent::GetGenDirByGenType(const std::string& assetDirectory) const {
    const GenPaths* paths = PathsOf(m_genType);
    return paths ? (std::filesystem::path(assetDirectory) / paths->dir).string() : "";
}

std::string LuaComponent::GetGenLuaRequirePathByGenType(const std::string& assetDirectory) const {
    const GenPaths* paths = PathsOf(m_genType);
    return paths ? (std::filesystem::path(assetDirectory) / paths->include).string() : "";
}

bool LuaComponent::Add2AutoLuaRequire(const std::string& assetDirectory, const std::string& dir,
                                      const std::string& fileName) const {
    std::string includeFile = GetGenLuaRequirePathByGenType(assetDirectory);
    if (includeFile.empty()) {
        Log::Error("Add2AutoLuaRequire: {} has no category, so no include file", m_type);
        return false;
    }
    size_t root = dir.find(kScriptsRoot);
    if (root == std::string::npos) {
        Log::Error("Add2AutoLuaRequire: {} is not below {}", dir, kScriptsRoot);
        return false;
    }
    // The module path is the folder below the root and its separator, dotted.
    std::string line = "\nrequire(\"";
    size_t from = std::min(root + kScriptsRoot.size() + 1, dir.size());
    std::string_view below = std::string_view(dir).substr(from);
    while (!below.empty()) {
        size_t slash = below.find('/');
        std::string_view segment = below.substr(0, slash);
        if (!segment.empty())
            line.append(segment).append(".");
        below = slash == std::string_view::npos ? std::string_view() : below.substr(slash + 1);
    }
    line += fileName + "\")";

    auto existing = engine::platform::ReadRegularFile(includeFile, kMaxIncludeFileBytes);
    if (!existing.ok() && existing.status != engine::platform::RegularFileRead::Status::Missing) {
        Log::Error("read file {} exception: {}", includeFile, existing.reason);
        return false;
    }
    std::string error;
    if (!engine::platform::AtomicFileWriter::WriteWhole(includeFile, existing.bytes + line,
                                                        &error)) {
        Log::Error("write file {} exception: {}", includeFile, error);
        return false;
    }
    return true;
}
