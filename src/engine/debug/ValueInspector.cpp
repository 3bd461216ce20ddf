/*
 * Turns Lua values into text, lists their fields and searches the state for a text. Describe is
 * the base: Fields and Search call it for each value they report and for keys that are not
 * strings. Tables are read with raw access and lua_next, so their metamethods stay out of it,
 * while host objects go through lua_pcall, which turns a failing getter or tostring into a result.
 * Listing and searching stop at the counts in m_limits. The code works on the caller's Lua stack,
 * so indexes are made absolute before anything is pushed.
 */
#include "engine/debug/ValueInspector.h"

#include "engine/lua/Proxy.h"
#include "engine/lua/Registry.h"

#include <lauxlib.h>
#include <lua.h>

#include <fmt/format.h>

#include <cctype>
#include <set>
#include <unordered_set>

namespace engine::debug {

namespace {

// Cuts at a character boundary, so a cut text stays UTF-8.
std::string Cut(const char* data, size_t size, size_t limit) {
    if (size <= limit)
        return std::string(data, size);
    size_t end = limit;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to that character's
    // first byte and leaves it out whole. With limit 2, "aé" (3 bytes) becomes "a...". The dots
    // come on top of the limit.
    while (end > 0 && (static_cast<unsigned char>(data[end]) & 0xC0) == 0x80)
        --end;
    return std::string(data, end) + "...";
}

// (object, key) → object[key]: run under lua_pcall, so a failing property getter is caught.
int IndexProtected(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

// (value) → tostring(value), for host objects, whose __tostring is the host's own.
int ToStringProtected(lua_State* L) {
    luaL_tolstring(L, 1, nullptr);
    return 1;
}

bool HasProperties(const lua::detail::ClassInfo* cls) {
    // Properties may be declared on a base class alone, so the whole chain counts; methods do not,
    // since there is no value to list for them.
    for (; cls; cls = cls->base) {
        for (const auto& member : cls->stubs) {
            if (member.kind == lua::detail::MemberInfo::Kind::Property)
                return true;
        }
    }
    return false;
}

// The number or string at `index` as text, without running a metamethod; false for other kinds.
bool PlainText(lua_State* L, int index, std::string* text) {
    // Works on a pushed copy because callers pass keys during a lua_next walk: converting a
    // numeric key in place would make the next lua_next call fail to find it.
    int type = lua_type(L, index);
    if (type != LUA_TNUMBER && type != LUA_TSTRING)
        return false;
    lua_pushvalue(L, index);  // lua_tolstring turns a number into a string in place
    size_t size = 0;
    const char* data = lua_tolstring(L, -1, &size);
    text->assign(data, size);
    lua_pop(L, 1);
    return true;
}

bool IsIdentifier(const std::string& text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
    if (needle.size() > haystack.size())
        return false;
    // Adding to i instead of subtracting the sizes keeps the unsigned arithmetic from wrapping. An
    // empty needle matches everything, which is why Search turns it away first.
    for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        size_t j = 0;
        while (j < needle.size() && std::tolower(static_cast<unsigned char>(haystack[i + j])) ==
                                        std::tolower(static_cast<unsigned char>(needle[j])))
            ++j;
        if (j == needle.size())
            return true;
    }
    return false;
}

}  // namespace

ValueInfo ValueInspector::Describe(lua_State* L, int index, std::string name) const {
    // The pushes below would shift a relative index such as -1 onto another value.
    index = lua_absindex(L, index);
    ValueInfo info;
    info.name = std::move(name);
    int type = lua_type(L, index);
    // Lua's own name for an empty slot is "no value", so it is reported as nil.
    info.valueType = type == LUA_TNONE ? "nil" : lua_typename(L, type);
    std::string text;
    switch (type) {
        case LUA_TNONE:
        case LUA_TNIL:
            info.valueStr = "nil";
            break;
        case LUA_TBOOLEAN:
            info.valueStr = lua_toboolean(L, index) ? "true" : "false";
            break;
        case LUA_TNUMBER:
        case LUA_TSTRING:
            PlainText(L, index, &text);
            info.valueStr = Cut(text.data(), text.size(), m_limits.maxText);
            break;
        case LUA_TTABLE: {
            // The raw length skips __len. It counts the array part's border, so a table with only
            // string keys shows no length.
            auto length = lua_rawlen(L, index);
            info.valueStr = length > 0
                                ? fmt::format("table: {} [#{}]", lua_topointer(L, index), length)
                                : fmt::format("table: {}", lua_topointer(L, index));
            info.isValue = false;
            break;
        }
        case LUA_TFUNCTION: {
            lua_Debug ar;
            // The ">" option makes lua_getinfo take the function from the stack, so the pushed
            // copy needs no pop. A Lua function reads like "function: game.core.Log:12", the
            // number being the line where its definition starts.
            lua_pushvalue(L, index);
            lua_getinfo(L, ">S", &ar);
            info.valueStr = ar.what[0] == 'C'
                                ? "function: host"
                                : fmt::format("function: {}:{}", ar.short_src, ar.linedefined);
            break;
        }
        case LUA_TUSERDATA:
            // Userdata that is no host proxy falls through to the default case and shows its type
            // and address.
            if (const auto* cls = lua::detail::ProxyClass(L, index)) {
                info.valueType = cls->name;
                // Tested before tostring runs; isValue stays true, as a null object has no fields
                // to open.
                if (lua::detail::IsNullObject(L, index)) {
                    info.valueStr = "null";
                    break;
                }
                info.isValue = !HasProperties(cls);
                lua_pushcfunction(L, ToStringProtected);
                lua_pushvalue(L, index);
                // On failure the error object sits where the result would, so the single pop below
                // fits both outcomes and the class name stands in for the text.
                if (lua_pcall(L, 1, 1, 0) == LUA_OK && PlainText(L, -1, &text)) {
                    info.valueStr = Cut(text.data(), text.size(), m_limits.maxText);
                } else {
                    info.valueStr = cls->name;
                }
                lua_pop(L, 1);
                break;
            }
            [[fallthrough]];
        default:
            info.valueStr = fmt::format("{}: {}", info.valueType, lua_topointer(L, index));
    }
    return info;
}

ValueInfo ValueInspector::Describe(const lua::Ref& value, std::string name) const {
    lua_State* L = value.state();
    // A reference without a state has no stack to push on and is shown as nil.
    if (!L)
        return {std::move(name), "nil", "nil", true};
    value.Push(L);
    ValueInfo info = Describe(L, -1, std::move(name));
    lua_pop(L, 1);
    return info;
}

std::vector<Field> ValueInspector::Fields(lua_State* L, int index, bool keepValues) const {
    index = lua_absindex(L, index);
    std::vector<Field> fields;
    if (!lua_checkstack(L, 6))
        return fields;
    auto add = [&](std::string name) {  // the field's value is on top; pops it
        Field field{Describe(L, -1, std::move(name)), {}};
        if (keepValues)
            field.value = lua::Ref(L, -1);
        fields.push_back(std::move(field));
        lua_pop(L, 1);
    };
    // Asked before an entry is added, so the marker appears only when something is really left
    // out. With maxFields 200, a 201st table entry yields the "..." line in its place, making 201
    // lines at most.
    auto full = [&] {
        if (fields.size() < m_limits.maxFields)
            return false;
        fields.push_back({{"...", "", "more fields not shown", true}, {}});
        return true;
    };
    if (lua_type(L, index) == LUA_TTABLE) {
        lua_pushnil(L);
        while (lua_next(L, index)) {
            if (full()) {
                // lua_next left both the key and the value on the stack.
                lua_pop(L, 2);
                return fields;
            }
            std::string key;
            // Only string keys are shown bare; the key 1 becomes "[1]", which keeps it apart from
            // the string "1".
            if (lua_type(L, -2) == LUA_TSTRING) {
                PlainText(L, -2, &key);
            } else {
                key = "[" + Describe(L, -2, {}).valueStr + "]";
            }
            add(std::move(key));
        }
        if (lua_getmetatable(L, index) && !full())
            add("[metatable]");
        return fields;
    }
    const auto* cls = lua::detail::ProxyClass(L, index);
    if (!cls || lua::detail::IsNullObject(L, index))
        return fields;
    std::set<std::string> seen;  // a derived class's property hides its base's
    for (; cls; cls = cls->base) {
        for (const auto& member : cls->stubs) {
            // The kind is tested first, so a method's name never enters the set and cannot hide a
            // base property. The walk starts at the object's own class, so the most derived
            // property is the one listed.
            if (member.kind != lua::detail::MemberInfo::Kind::Property ||
                !seen.insert(member.name).second)
                continue;
            if (full())
                return fields;
            lua_pushcfunction(L, IndexProtected);
            lua_pushvalue(L, index);
            lua_pushlstring(L, member.name.data(), member.name.size());
            // A getter that fails becomes an entry of type "error" holding its message, and the
            // listing goes on with the next property.
            if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
                std::string error;
                PlainText(L, -1, &error);
                lua_pop(L, 1);
                fields.push_back({{member.name, "error",
                                   Cut(error.data(), error.size(), m_limits.maxText), true},
                                  {}});
                continue;
            }
            add(member.name);
        }
    }
    return fields;
}

std::vector<Field> ValueInspector::Fields(const lua::Ref& value, bool keepValues) const {
    lua_State* L = value.state();
    if (!L)
        return {};
    value.Push(L);
    auto fields = Fields(L, -1, keepValues);
    lua_pop(L, 1);
    return fields;
}

std::vector<Found> ValueInspector::Search(lua_State* L, std::string_view text) const {
    std::vector<Found> found;
    // An empty text would match every key.
    if (text.empty() || !lua_checkstack(L, 10))
        return found;
    int base = lua_gettop(L);
    // What is still to walk: the values in a Lua array (so they stay alive and reachable),
    // their paths and depths here.
    struct Node {
        std::string path;
        int depth;
    };
    std::vector<Node> nodes;
    std::unordered_set<const void*> visited;
    lua_createtable(L, 64, 0);
    int queue = lua_gettop(L);
    // Each object is queued once, by address, which ends cycles. The queue array holds every
    // object in visited, so none can be collected and have its address reused during the search.
    // Depths up to and including maxDepth are queued; the entries of those last objects are still
    // looked at, but not entered.
    auto enqueue = [&](int index, std::string path, int depth) {
        const void* pointer = lua_topointer(L, index);
        if (depth > m_limits.maxDepth || !visited.insert(pointer).second)
            return;
        lua_pushvalue(L, index);
        lua_rawseti(L, queue, static_cast<lua_Integer>(nodes.size() + 1));
        nodes.push_back({std::move(path), depth});
    };
    // The globals go in before the registry, which also refers to them, so their paths begin with
    // "_G". As the queue is first in, first out, an object is reached by one of its shortest
    // paths.
    lua_pushglobaltable(L);
    enqueue(-1, "_G", 0);
    lua_pop(L, 1);
    enqueue(LUA_REGISTRYINDEX, "registry", 0);

    size_t visits = 0;
    auto done = [&] { return found.size() >= m_limits.maxResults || visits >= m_limits.maxVisits; };
    // Looks at the entry whose key text is `key` (its value on top) and queues what it holds.
    auto visit = [&](const std::string& key, std::string path, const Node& parent) {
        ++visits;
        std::string valueText;
        // The key is tried first and then decides the reported text. Values match only if they are
        // numbers or strings, so searching "true" finds no booleans by value.
        bool keyMatch = ContainsNoCase(key, text);
        bool valueMatch =
            !keyMatch && PlainText(L, -1, &valueText) && ContainsNoCase(valueText, text);
        if (keyMatch || valueMatch) {
            found.push_back({Cut(keyMatch ? key.data() : valueText.data(),
                                 keyMatch ? key.size() : valueText.size(), m_limits.maxText),
                             path, Describe(L, -1, key)});
        }
        // Only tables and functions are entered; host objects and threads can be reported but are
        // not walked, and neither are metatables by way of their tables.
        int type = lua_type(L, -1);
        if (type == LUA_TTABLE || type == LUA_TFUNCTION)
            enqueue(-1, std::move(path), parent.depth + 1);
    };
    for (size_t i = 0; i < nodes.size() && !done(); ++i) {
        // A copy, since visit may append to nodes and move its elements while this one is in use.
        // Entry i here belongs to slot i + 1 of the Lua array.
        Node node = nodes[i];
        lua_rawgeti(L, queue, static_cast<lua_Integer>(i + 1));
        int value = lua_gettop(L);
        if (lua_type(L, value) == LUA_TFUNCTION) {
            for (int n = 1; !done(); ++n) {
                const char* name = lua_getupvalue(L, value, n);
                if (!name)
                    break;
                // Upvalues of C functions have empty names, so their number is used: "f^1".
                std::string key = *name ? name : fmt::format("{}", n);
                visit(key, node.path + "^" + key, node);
                lua_pop(L, 1);
            }
        } else {
            lua_pushnil(L);
            // The limit is tested before lua_next; a key left on the stack by an early end is
            // removed by lua_settop below.
            while (!done() && lua_next(L, value)) {
                std::string key;
                bool plain = PlainText(L, -2, &key);
                std::string path = plain && lua_type(L, -2) == LUA_TSTRING && IsIdentifier(key)
                                       ? node.path + "." + key
                                       : node.path + "[" + Describe(L, -2, {}).valueStr + "]";
                // A key such as a table or boolean has no text to match; its value is still
                // examined, and the path shows the key in brackets.
                if (!plain)
                    key.clear();
                visit(key, std::move(path), node);
                lua_pop(L, 1);
            }
        }
        lua_settop(L, queue);
    }
    lua_settop(L, base);
    return found;
}

}  // namespace engine::debug
