#pragma once

#include "engine/assets/AssetClass.h"
#include "engine/assets/AssetReference.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

// The stored form of typed fields: how component fields of templates and scenes, data tables
// and the small JSON assets are read from JSON. One reader serves the running game and the
// content build; they differ only in their ReadContext (the build checks references, the game
// resolves them to loaded objects) and in how strictly it takes members it does not know.
//
// JSON forms: bool, number, string; vectors, quaternions, colours and rects as arrays of
// numbers ([x, y], [x, y, z], [x, y, z, w], [r, g, b, a], [x, y, width, height]); enums as
// integers; lists as arrays; records as objects of their fields; references as
//   {"ref": id}          an object or component of the same file,
//   {"key": "Assets/…"}  an asset by key,   {"guid": "…"}  an asset by guid,
//   null                 no object.

namespace engine {

// A malformed stored form. The message starts with where in the document it was found.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a reference names an asset: by key or by guid (one of them is set).
struct AssetToken {
    std::string_view key;
    std::string_view guid;
    std::string Describe() const;
};

// The unknown members a tolerant reader has warned about, so that each (type, member) is said
// once for as long as this lives (the game keeps one per content system: once a run). Used
// from one thread at a time (the game builds content on the main thread).
class UnknownMembers {
public:
    // True the first time this pair comes by.
    bool FirstTime(std::string_view type, std::string_view member);

private:
    std::set<std::pair<std::string, std::string>, std::less<>> m_seen;
};

class ReadContext {
public:
    // Without `tolerated` strict, as the content build reads: a member the reader does not
    // know (a field, a member of an object or a component, a component type) is an error, so
    // a misspelt name never ships. With it tolerant, as the game reads: such a member is warned
    // about once per (type, member) and passed over, so content made for a newer host still
    // loads on an older one.
    explicit ReadContext(UnknownMembers* tolerated = nullptr) : m_tolerated(tolerated) {}
    virtual ~ReadContext() = default;

    bool strict() const { return m_tolerated == nullptr; }
    // At a member of `type` that the reader does not know, with path() at it. Strict: fails
    // with `message`. Tolerant: warns the first time and returns; the caller passes over it.
    void UnknownMember(std::string_view type, std::string_view member, std::string_view message);
    // What is being read, for warnings: the game names the asset and its file.
    virtual std::string Source() const { return {}; }

    // The asset a field refers to, for a field of the requested class. The game returns the
    // loaded object; the content build returns null once it has checked the reference.
    virtual Object* Asset(const AssetToken& token, const AssetRequest& request) = 0;
    // The guid of a content reference (which loads lazily, so it is never a dependency).
    virtual std::string ContentGuid(const AssetToken& token) = 0;

    // Objects and components of the document being read, by their "id".
    void SetLocals(const std::unordered_map<int64_t, Object*>* locals) { m_locals = locals; }
    Object* Local(int64_t id) const;
    // Also true for an id whose object was passed over (it reads as null).
    bool HasLocal(int64_t id) const;

    // The path into the document for messages: objects[0].components[1].fields.m_type.
    class Scope {
    public:
        Scope(ReadContext& context, size_t mark) : m_context(context), m_mark(mark) {}
        Scope(ReadContext& context, std::string saved)
            : m_context(context), m_saved(std::move(saved)), m_restore(true) {}
        ~Scope() {
            if (m_restore)
                m_context.m_path = std::move(m_saved);
            else
                m_context.m_path.resize(m_mark);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& m_context;
        size_t m_mark = 0;
        std::string m_saved;
        bool m_restore = false;
    };
    [[nodiscard]] Scope Enter(std::string_view member);
    [[nodiscard]] Scope Enter(size_t index);
    // Replaces the whole path until the scope ends.
    [[nodiscard]] Scope At(std::string path);
    const std::string& path() const { return m_path; }
    [[noreturn]] void Fail(std::string_view message) const;

private:
    UnknownMembers* m_tolerated = nullptr;
    const std::unordered_map<int64_t, Object*>* m_locals = nullptr;
    std::string m_path;
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Rect,
    Enum,
    ObjectReference,   // Ref<T>: an object of the file, or an asset
    ContentReference,  // AssetReference: a guid, loaded later on demand
    Record,
    List,
};

template <typename T>
struct FieldCodec;
template <typename T>
class RecordFields;

// A record is a struct (or a data table) that lists its fields:
//   static void Describe(RecordFields<T>& fields) { fields.Field("name", &T::name); ... }
template <typename T>
concept DescribedRecord = requires(RecordFields<T>& fields) {
    T::Describe(fields);
};

template <typename T>
class RecordFields {
public:
    struct Entry {
        std::string name;
        FieldKind kind;
        std::string typeName;
        std::function<void(T&, const rapidjson::Value&, ReadContext&)> read;
    };

    template <typename V>
    RecordFields& Field(std::string name, V T::*member) {
        m_entries.push_back(
            {std::move(name), FieldCodec<V>::kind, FieldCodec<V>::TypeName(),
             [member](T& target, const rapidjson::Value& value, ReadContext& context) {
                 FieldCodec<V>::Read(value, context, target.*member);
             }});
        return *this;
    }

    // Reads a JSON object into `target`, a record of the type named `type`: a member that
    // names no field is the context's to refuse or pass over; absent fields keep their values.
    void Read(const rapidjson::Value& value, ReadContext& context, T& target,
              std::string_view type) const {
        if (!value.IsObject())
            context.Fail("expected an object");
        for (const auto& member : value.GetObject()) {
            std::string_view name(member.name.GetString(), member.name.GetStringLength());
            const Entry* entry = Find(name);
            auto scope = context.Enter(name);
            if (entry == nullptr) {
                context.UnknownMember(type, name, "unknown field");
                continue;
            }
            entry->read(target, member.value, context);
        }
    }

    const Entry* Find(std::string_view name) const {
        for (const auto& entry : m_entries) {
            if (entry.name == name)
                return &entry;
        }
        return nullptr;
    }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

// The field table of a record type, made once from its Describe.
template <DescribedRecord T>
const RecordFields<T>& RecordOf() {
    static const RecordFields<T> fields = [] {
        RecordFields<T> table;
        T::Describe(table);
        return table;
    }();
    return fields;
}

namespace detail {
[[noreturn]] void FailExpected(ReadContext& context, const char* what);
double ReadNumber(const rapidjson::Value& value, ReadContext& context);
void ReadFloats(const rapidjson::Value& value, ReadContext& context, float* out, unsigned count,
                const char* what);
AssetToken ReadToken(const rapidjson::Value& value, ReadContext& context);
Object* ReadReference(const rapidjson::Value& value, ReadContext& context,
                      const AssetRequest* asAsset);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static std::string TypeName() { return "bool"; }
    static void Read(const rapidjson::Value& v, ReadContext& c, bool& out) {
        if (!v.IsBool())
            detail::FailExpected(c, "true or false");
        out = v.GetBool();
    }
};

template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> {
    static constexpr FieldKind kind = FieldKind::Int;
    static std::string TypeName() { return std::is_signed_v<T> ? "int" : "uint"; }
    static void Read(const rapidjson::Value& v, ReadContext& c, T& out) {
        if (!v.IsInt64() && !v.IsUint64())
            detail::FailExpected(c, "an integer");
        if constexpr (std::is_signed_v<T>) {
            if (!v.IsInt64() || v.GetInt64() < std::numeric_limits<T>::min() ||
                v.GetInt64() > std::numeric_limits<T>::max())
                c.Fail("integer out of range");
            out = static_cast<T>(v.GetInt64());
        } else {
            if (!v.IsUint64() || v.GetUint64() > std::numeric_limits<T>::max())
                c.Fail("integer out of range");
            out = static_cast<T>(v.GetUint64());
        }
    }
};

template <typename T>
requires std::is_enum_v<T>
struct FieldCodec<T> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static std::string TypeName() { return "enum"; }
    static void Read(const rapidjson::Value& v, ReadContext& c, T& out) {
        std::underlying_type_t<T> raw{};
        FieldCodec<std::underlying_type_t<T>>::Read(v, c, raw);
        out = static_cast<T>(raw);
    }
};

template <typename T>
requires std::is_floating_point_v<T>
struct FieldCodec<T> {
    static constexpr FieldKind kind = FieldKind::Float;
    static std::string TypeName() { return "float"; }
    static void Read(const rapidjson::Value& v, ReadContext& c, T& out) {
        out = static_cast<T>(detail::ReadNumber(v, c));
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string TypeName() { return "string"; }
    static void Read(const rapidjson::Value& v, ReadContext& c, std::string& out) {
        if (!v.IsString())
            detail::FailExpected(c, "a string");
        out.assign(v.GetString(), v.GetStringLength());
    }
};

#define VESK_FLOAT_CODEC(Type, Kind, Count, Expected, ...)                       \
    template <>                                                                  \
    struct FieldCodec<Type> {                                                    \
        static constexpr FieldKind kind = FieldKind::Kind;                       \
        static std::string TypeName() { return #Type; }                          \
        static void Read(const rapidjson::Value& v, ReadContext& c, Type& out) { \
            float f[Count];                                                      \
            detail::ReadFloats(v, c, f, Count, Expected);                        \
            out = Type(__VA_ARGS__);                                             \
        }                                                                        \
    }

VESK_FLOAT_CODEC(Vector2, Vector2, 2, "[x, y]", f[0], f[1]);
VESK_FLOAT_CODEC(Vector3, Vector3, 3, "[x, y, z]", f[0], f[1], f[2]);
VESK_FLOAT_CODEC(Vector4, Vector4, 4, "[x, y, z, w]", f[0], f[1], f[2], f[3]);
VESK_FLOAT_CODEC(Color, Color, 4, "[r, g, b, a]", f[0], f[1], f[2], f[3]);
VESK_FLOAT_CODEC(Rect, Rect, 4, "[x, y, width, height]", f[0], f[1], f[2], f[3]);

#undef VESK_FLOAT_CODEC

template <>
struct FieldCodec<Quaternion> {
    static constexpr FieldKind kind = FieldKind::Quaternion;
    static std::string TypeName() { return "Quaternion"; }
    static void Read(const rapidjson::Value& v, ReadContext& c, Quaternion& out) {
        float f[4];
        detail::ReadFloats(v, c, f, 4, "[x, y, z, w]");
        out = Quaternion(f[0], f[1], f[2], f[3]);
    }
};

template <>
struct FieldCodec<AssetReference> {
    static constexpr FieldKind kind = FieldKind::ContentReference;
    static std::string TypeName() { return "AssetReference"; }
    static void Read(const rapidjson::Value& v, ReadContext& c, AssetReference& out) {
        if (v.IsNull()) {
            out = AssetReference();
            return;
        }
        out = AssetReference(c.ContentGuid(detail::ReadToken(v, c)));
    }
};

template <typename T>
struct FieldCodec<Ref<T>> {
    static_assert(std::is_base_of_v<Object, T>);
    static constexpr FieldKind kind = FieldKind::ObjectReference;
    static std::string TypeName() { return "Ref"; }
    static void Read(const rapidjson::Value& v, ReadContext& c, Ref<T>& out) {
        const AssetRequest* asAsset = nullptr;
        if constexpr (AssetClass<T>::isAsset)
            asAsset = &AssetClass<T>::request;
        Object* object = detail::ReadReference(v, c, asAsset);
        if (object == nullptr) {
            out = nullptr;
            return;
        }
        T* typed = dynamic_cast<T*>(object);
        if (typed == nullptr)
            c.Fail("refers to an object of another type");
        out = typed;
    }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static constexpr FieldKind kind = FieldKind::List;
    static std::string TypeName() { return "List<" + FieldCodec<T>::TypeName() + ">"; }
    static void Read(const rapidjson::Value& v, ReadContext& c, std::vector<T>& out) {
        out.clear();
        if (v.IsNull())
            return;
        if (!v.IsArray())
            detail::FailExpected(c, "an array");
        out.resize(v.Size());
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            auto scope = c.Enter(i);
            FieldCodec<T>::Read(v[i], c, out[i]);
        }
    }
};

template <DescribedRecord T>
struct FieldCodec<T> {
    static constexpr FieldKind kind = FieldKind::Record;
    static std::string TypeName() {
        if constexpr (requires { T::kRecordName; })
            return T::kRecordName;
        else
            return "record";
    }
    static void Read(const rapidjson::Value& v, ReadContext& c, T& out) {
        static const std::string name = TypeName();
        RecordOf<T>().Read(v, c, out, name);
    }
};

}  // namespace engine
