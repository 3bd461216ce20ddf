/*
 * Turns a JSON template or scene into live objects in two passes. The first walks the object tree,
 * creating objects and components, recording their ids and queueing each component's "fields"
 * value. The second reads the queued fields with the id table attached to the context, so a
 * reference may point forwards or backwards. Disabling and deactivating come last, and a failure
 * at any step destroys the roots made so far.
 */
#include "engine/assets/TemplateBuilder.h"

#include "engine/assets/ComponentTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

#include <unordered_map>

namespace engine {

namespace {

// A view into the document's own string, valid only while the document is. The value must be a
// JSON string.
std::string_view NameOf(const rapidjson::Value& name) {
    return {name.GetString(), name.GetStringLength()};
}

// Holds the state of a single build. It keeps references to the scene, context and options, so it
// must not outlive the call that supplies them.
class Builder {
public:
    Builder(Scene& scene, ReadContext& context, const TemplateBuilder::Options& options)
        : m_scene(scene), m_context(context), m_options(options) {}

    // Builds the whole document or leaves no roots behind: on any exception the roots are
    // destroyed and the exception goes on to the caller.
    std::vector<GameObject*> Run(const rapidjson::Value& document) {
        try {
            return Build(document);
        } catch (...) {
            for (auto& root : m_roots) {
                if (root)
                    Object::DestroyImmediate(root.get());
            }
            // The context belongs to the caller and outlives m_locals, so it must not keep a
            // pointer to that table. Build clears it itself on success.
            m_context.SetLocals(nullptr);
            throw;
        }
    }

private:
    // What the second pass needs to fill one component. The fields pointer refers into the
    // document, which must stay alive until then. The path is stored because the scopes open
    // during the first pass have closed by the time errors in the fields are reported.
    struct PendingFields {
        const rapidjson::Value* fields;
        Component* component;
        const ComponentType* type;
        std::string path;
    };

    std::vector<GameObject*> Build(const rapidjson::Value& document) {
        if (!document.IsObject())
            m_context.Fail("a template or scene must be a JSON object");
        for (const auto& member : document.GetObject()) {
            std::string_view key = NameOf(member.name);
            if (key != "objects") {
                auto memberScope = m_context.Enter(key);
                const char* what = m_options.singleRoot ? "window template" : "scene";
                m_context.UnknownMember(what, key, fmt::format("unknown member of a {}", what));
            }
        }
        // The lines below use the result without testing it again, so they rely on Fail not
        // returning.
        auto objects = document.FindMember("objects");
        if (objects == document.MemberEnd() || !objects->value.IsArray())
            m_context.Fail("\"objects\" must be an array");
        const auto& list = objects->value;
        if (m_options.singleRoot && list.Size() != 1)
            m_context.Fail(
                fmt::format("a window template has exactly one root object, not {}", list.Size()));

        // The path grows with the recursion and names the place in error messages, for example
        // objects[0].children[2].components[1].
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
            MakeObject(list[i], nullptr, fmt::format("objects[{}]", i), 0);

        // Fields second, so references may point at anything the file makes.
        m_context.SetLocals(&m_locals);
        for (const PendingFields& pending : m_fields)
            ReadFields(pending);
        m_context.SetLocals(nullptr);

        // Held back until all fields are read, so everything is created and filled while still
        // enabled and active. Components are switched off before their objects.
        for (Behaviour* behaviour : m_disabled)
            behaviour->SetEnabled(false);
        for (GameObject* object : m_inactive)
            object->SetActive(false);

        std::vector<GameObject*> roots;
        for (auto& root : m_roots)
            roots.push_back(root.get());
        return roots;
    }

    // Makes one object, then its components, then its children by recursion. A null parent marks a
    // root, which is created in the scene directly. Roots have depth 0, so the deepest level
    // allowed is kMaxDepth - 1.
    void MakeObject(const rapidjson::Value& json, Transform* parent, const std::string& path,
                    int depth) {
        auto scope = m_context.At(path);
        if (depth >= TemplateBuilder::kMaxDepth)
            m_context.Fail(fmt::format("objects nest deeper than {}", TemplateBuilder::kMaxDepth));
        if (!json.IsObject())
            m_context.Fail("an object must be a JSON object");

        // Only a default: a "name" member in the file is read later and replaces it. The root name
        // from the options therefore shows only on a root that has no name of its own.
        std::string name =
            parent == nullptr && !m_options.rootName.empty() ? m_options.rootName : "GameObject";
        const rapidjson::Value* components = nullptr;
        const rapidjson::Value* children = nullptr;
        const rapidjson::Value* id = nullptr;
        bool active = true;
        int layer = 0;
        // JSON members may come in any order, so this loop just gathers them. The id, components
        // and children wait until the object exists.
        for (const auto& member : json.GetObject()) {
            std::string_view key = NameOf(member.name);
            auto memberScope = m_context.Enter(key);
            const auto& value = member.value;
            if (key == "name") {
                FieldCodec<std::string>::Read(value, m_context, name);
            } else if (key == "active") {
                FieldCodec<bool>::Read(value, m_context, active);
            } else if (key == "layer") {
                FieldCodec<int>::Read(value, m_context, layer);
                if (layer < 0 || layer > 31)
                    m_context.Fail("a layer is from 0 to 31");
            } else if (key == "id") {
                id = &value;
            } else if (key == "components") {
                components = &value;
            } else if (key == "children") {
                children = &value;
            } else {
                m_context.UnknownMember("object", key, "unknown member of an object");
            }
        }

        // Must come before MakeTransform, which takes the size of the list and indexes it without
        // checking that it is an array.
        if (components != nullptr && !components->IsArray()) {
            auto listScope = m_context.Enter("components");
            m_context.Fail("expected an array");
        }
        // The transform is handed over at creation, so its type has to be known before any
        // component is made.
        auto transform = MakeTransform(components, path);
        GameObject* object = parent ? GameObject::Create(name, parent, std::move(transform))
                                    : GameObject::CreateIn(m_scene, name, std::move(transform));
        // Recorded at once, so that a failure in the components or children below still gets this
        // root destroyed. Children are not listed, as they hang under a root.
        if (parent == nullptr)
            m_roots.emplace_back(object);
        object->SetLayer(layer);
        if (!active)
            m_inactive.push_back(object);
        if (id != nullptr) {
            auto idScope = m_context.Enter("id");
            AddLocal(*id, object);
        }

        if (components != nullptr) {
            for (rapidjson::SizeType i = 0; i < components->Size(); ++i)
                MakeComponent((*components)[i], *object, fmt::format("{}.components[{}]", path, i));
        }
        if (children != nullptr) {
            if (!children->IsArray()) {
                auto listScope = m_context.Enter("children");
                m_context.Fail("expected an array");
            }
            for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
                MakeObject((*children)[i], object->transform(),
                           fmt::format("{}.children[{}]", path, i), depth + 1);
            }
        }
    }

    // The transform the object is made with: the one type of transform its components name
    // (a RectTransform), or a plain Transform. Entries that are not well-formed are left for
    // MakeComponent to report.
    std::unique_ptr<Transform> MakeTransform(const rapidjson::Value* components,
                                             const std::string& path) {
        const ComponentType* transformType = nullptr;
        for (rapidjson::SizeType i = 0; components != nullptr && i < components->Size(); ++i) {
            const auto& json = (*components)[i];
            if (!json.IsObject())
                continue;
            auto typeMember = json.FindMember("type");
            if (typeMember == json.MemberEnd() || !typeMember->value.IsString())
                continue;
            const ComponentType* type = ComponentTypes::Find(NameOf(typeMember->value));
            if (type == nullptr || !type->makeTransform)
                continue;
            // A second transform entry fails even if it names the same type as the first.
            if (transformType != nullptr) {
                auto scope = m_context.At(fmt::format("{}.components[{}]", path, i));
                m_context.Fail("an object has one Transform");
            }
            transformType = type;
        }
        return transformType ? transformType->makeTransform() : std::make_unique<Transform>();
    }

    // Adds one component and queues its fields without reading them. Transform entries pass
    // through here too, after MakeTransform has already used them to choose the object's
    // transform.
    void MakeComponent(const rapidjson::Value& json, GameObject& object, const std::string& path) {
        auto scope = m_context.At(path);
        if (!json.IsObject())
            m_context.Fail("a component must be a JSON object");
        auto typeMember = json.FindMember("type");
        if (typeMember == json.MemberEnd() || !typeMember->value.IsString())
            m_context.Fail("a component needs \"type\": the name of a component type");
        std::string_view typeName = NameOf(typeMember->value);
        const ComponentType* type = ComponentTypes::Find(typeName);
        if (type == nullptr) {
            m_context.UnknownMember("component type", typeName,
                                    fmt::format("unknown component type '{}'", typeName));
            // Passed over whole; what refers to it by id reads null, as a missing object would.
            auto id = json.FindMember("id");
            if (id != json.MemberEnd()) {
                auto idScope = m_context.Enter("id");
                // The null entry still claims the id, so another use of the same id fails as a
                // duplicate.
                AddLocal(id->value, nullptr);
            }
            return;
        }

        const rapidjson::Value* fields = nullptr;
        const rapidjson::Value* id = nullptr;
        bool enabled = true;
        for (const auto& member : json.GetObject()) {
            std::string_view key = NameOf(member.name);
            auto memberScope = m_context.Enter(key);
            if (key == "type") {
                continue;
            } else if (key == "fields") {
                fields = &member.value;
            } else if (key == "id") {
                id = &member.value;
            } else if (key == "enabled") {
                FieldCodec<bool>::Read(member.value, m_context, enabled);
            } else {
                m_context.UnknownMember("component", key, "unknown member of a component");
            }
        }

        // Added before its id is recorded, because the table stores the component's address.
        Component* component = type->add(object);
        if (component == nullptr)
            m_context.Fail(fmt::format("a '{}' could not be added to this object", typeName));
        if (id != nullptr) {
            auto idScope = m_context.Enter("id");
            AddLocal(*id, component);
        }
        if (!enabled) {
            // Only a Behaviour can be switched off. "enabled": true is accepted on any component,
            // since it asks for no change.
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (behaviour == nullptr)
                m_context.Fail(fmt::format("a '{}' cannot be disabled", typeName));
            m_disabled.push_back(behaviour);
        }
        // A component without "fields" is not queued and keeps the values it was created with.
        if (fields != nullptr)
            m_fields.push_back({fields, component, type, path + ".fields"});
    }

    // Objects and components share one id table for the whole document: if an object has id 7, a
    // component with id 7 fails. emplace does not overwrite, so its result shows whether the id
    // was free.
    void AddLocal(const rapidjson::Value& id, Object* object) {
        if (!id.IsInt64())
            m_context.Fail("an id is an integer");
        if (!m_locals.emplace(id.GetInt64(), object).second)
            m_context.Fail(fmt::format("id {} is used twice", id.GetInt64()));
    }

    // Second pass for one component. Each member is matched to a registered field of the
    // component's type, whose reader writes the value into the component.
    void ReadFields(const PendingFields& pending) {
        auto scope = m_context.At(pending.path);
        if (!pending.fields->IsObject())
            m_context.Fail("expected an object of fields");
        for (const auto& member : pending.fields->GetObject()) {
            std::string_view key = NameOf(member.name);
            auto fieldScope = m_context.Enter(key);
            const ComponentField* field = pending.type->FindField(key);
            if (field == nullptr) {
                m_context.UnknownMember(
                    pending.type->name, key,
                    fmt::format("'{}' has no field of this name", pending.type->name));
                // If the context lets an unknown name pass, only that member is skipped and the
                // remaining fields are still read.
                continue;
            }
            field->read(*pending.component, member.value, m_context);
        }
    }

    Scene& m_scene;
    ReadContext& m_context;
    const TemplateBuilder::Options& m_options;
    std::vector<Ref<GameObject>> m_roots;
    // Values may be null, for the ids of components whose type is unknown.
    std::unordered_map<int64_t, Object*> m_locals;
    std::vector<PendingFields> m_fields;
    std::vector<Behaviour*> m_disabled;
    std::vector<GameObject*> m_inactive;
};

}  // namespace

// Each call gets a fresh Builder, so ids are local to one document and may repeat in another. The
// roots are returned in file order.
std::vector<GameObject*> TemplateBuilder::Build(const rapidjson::Value& document, Scene& scene,
                                                ReadContext& context, const Options& options) {
    return Builder(scene, context, options).Run(document);
}

}  // namespace engine
