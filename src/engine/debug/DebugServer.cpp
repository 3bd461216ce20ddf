/*
 * Answers a debugging client's requests and tells it of the game's log. Start opens the channel
 * and registers for Lua states and log entries; after that WaitForClient or Poll fetches messages,
 * and Handle parses each, checks that the client may ask it and passes it to Dispatch. Answers and
 * events are built in SendMessage and leave through the channel. When a client is lost, refused or
 * disconnects, ClientGone resets the session. s_active allows one running server at a time.
 */
#include "engine/debug/DebugServer.h"

#include "engine/core/Log.h"
#include "engine/lua/State.h"

#include <rapidjson/error/en.h>

namespace engine::debug {

namespace {

// A missing key or a value of another type gives an empty string. The check for an object comes
// first because FindMember may only be called on one.
std::string StringOf(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject())
        return {};
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString()
               ? std::string(it->value.GetString(), it->value.GetStringLength())
               : std::string();
}

// Compares all of both, so the time taken tells nothing of where a guess went wrong.
bool SameToken(const std::string& given, const std::string& expected) {
    // A server with an empty token lets nobody attach, not even a client that sends an empty one.
    if (expected.empty())
        return false;
    // A difference in length counts from the start and can't be cancelled by the loop, which only
    // adds bits. With "abc" expected, "abcabc" matches at every byte through the wrapped index and
    // is still refused.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i % expected.size()]);
    return difference == 0;
}

// What the client may ask before it has attached with the token: nothing that reads or runs
// the game's Lua.
bool AllowedBeforeAttach(const std::string& command) {
    return command == "initialize" || command == "attach" || command == "launch" ||
           command == "disconnect" || command == "setBreakpoints" ||
           command == "setExceptionBreakpoints" || command == "configurationDone" ||
           command == "threads";
}

}  // namespace

DebugServer::DebugServer(std::string token, size_t maxMessageBytes)
    : m_token(std::move(token)), m_channel(maxMessageBytes) {}

DebugServer::~DebugServer() {
    // Only the server that Start made the active one may take down the observer; one whose Start
    // failed must leave the running one alone.
    if (s_active == this) {
        lua::SetStateObserver(nullptr);
        s_active = nullptr;
    }
    m_containers.clear();
    m_breakpoints.Clear();
    // Comes after the breakpoints are cleared, so the hook is decided without them.
    UpdateHook();
    if (m_logToken)
        engine::Log::Unsubscribe(m_logToken);
}

bool DebugServer::Start(int port, std::string& error) {
    if (s_active) {
        error = "a debug adapter is already running";
        return false;
    }
    // Nothing is registered until the port is open, so a failed Start leaves no observer or
    // subscription behind.
    if (!m_channel.Listen(port, error))
        return false;
    s_active = this;
    lua::SetStateObserver(this);
    // The callback holds `this`, which is why the destructor has to unsubscribe.
    m_logToken = engine::Log::Subscribe([this](const engine::LogEntry& entry) {
        OnLog(static_cast<int>(entry.type), entry.message, entry.stackTrace);
    });
    return true;
}

void DebugServer::WaitForClient() {
    // Attaching and configurationDone may come in either order, as the second is accepted before
    // the first. If the client goes in between, ClientGone clears both flags and the wait starts
    // over.
    while (!(m_attached && m_configured)) {
        // Waits in slices of a second, so the loop comes back to check for a lost client even when
        // no message arrives.
        if (auto message = m_channel.Receive(1000))
            Handle(*message);
        if (m_channel.TakeLost())
            ClientGone();
    }
}

void DebugServer::Poll() {
    // Takes every whole message that has already arrived and does not wait for more, so it can be
    // called while the game runs.
    while (auto message = m_channel.Receive(0))
        Handle(*message);
    if (m_channel.TakeLost())
        ClientGone();
}

void DebugServer::StateCreated(lua::State& state) {
    m_state = &state;
    // The flag told of the state before; a new one has no hook yet, so UpdateHook must not take it
    // as hooked.
    m_hooked = false;
    UpdateHook();
}

void DebugServer::StateClosing(lua::State& state) {
    // The latest state created is the one watched; the closing of another one changes nothing
    // here.
    if (m_state != &state)
        return;
    m_containers.clear();  // its handles go before the state
    m_hooked = false;
    m_state = nullptr;
}

void DebugServer::Handle(const std::string& body) {
    rapidjson::Document message;
    message.Parse(body.data(), body.size());
    if (message.HasParseError() || !message.IsObject() || StringOf(message, "type") != "request") {
        m_channel.Drop();  // not a client of this protocol
        return;
    }
    std::string command = StringOf(message, "command");
    // The number is sent back as request_seq, by which the client matches the answer; 0 stands in
    // when the request has none.
    int seq = message.HasMember("seq") && message["seq"].IsInt() ? message["seq"].GetInt() : 0;
    // Lets the handlers look up members without asking whether there were arguments. It is static
    // because args refers to it.
    static const rapidjson::Value kNoArguments(rapidjson::kObjectType);
    // The const view makes both arms of the choice below the same type, so args is a reference and
    // not a copy. It points into message, which lives until Dispatch returns.
    const rapidjson::Value& request = message;
    auto arguments = request.FindMember("arguments");
    const Arguments& args = arguments != request.MemberEnd() && arguments->value.IsObject()
                                ? arguments->value
                                : kNoArguments;
    // The client stays connected after this refusal and can still attach.
    if (!m_attached && !AllowedBeforeAttach(command)) {
        Fail(seq, command, "attach with the token this run printed first");
        return;
    }
    Dispatch(command, seq, args);
}

void DebugServer::Dispatch(const std::string& command, int seq, const Arguments& args) {
    if (command == "initialize") {
        Respond(seq, command, [](Writer& w) {
            w.Key("supportsConfigurationDoneRequest");
            w.Bool(true);
            w.Key("supportsConditionalBreakpoints");
            w.Bool(true);
            w.Key("supportsEvaluateForHovers");
            w.Bool(true);
            w.Key("supportsExceptionInfoRequest");
            w.Bool(true);
            w.Key("exceptionBreakpointFilters");
            w.StartArray();
            w.StartObject();
            w.Key("filter");
            w.String("uncaught");
            w.Key("label");
            w.String("Uncaught script errors");
            w.Key("default");
            w.Bool(true);
            w.EndObject();
            w.EndArray();
        });
        // In the protocol this event asks the client for its breakpoints and, at the end,
        // configurationDone, so it follows the answer that lists what is supported.
        SendEvent("initialized");
    } else if (command == "attach" || command == "launch") {
        Attach(seq, command, args);
    } else if (command == "setBreakpoints") {
        SetBreakpoints(seq, args);
    } else if (command == "setExceptionBreakpoints") {
        // The request carries the full set of filters, so the flag starts from false each time and
        // an empty list switches the stops off.
        m_stopOnErrors = false;
        if (args.HasMember("filters") && args["filters"].IsArray()) {
            for (const auto& filter : args["filters"].GetArray())
                m_stopOnErrors = m_stopOnErrors || (filter.IsString() &&
                                                    std::string(filter.GetString()) == "uncaught");
        }
        Respond(seq, command);
    } else if (command == "configurationDone") {
        m_configured = true;
        Respond(seq, command);
    } else if (command == "threads") {
        Respond(seq, command, [](Writer& w) {
            w.Key("threads");
            w.StartArray();
            w.StartObject();
            w.Key("id");
            w.Int(1);
            w.Key("name");
            w.String("main");
            w.EndObject();
            w.EndArray();
        });
    } else if (command == "stackTrace") {
        StackTrace(seq, args);
    } else if (command == "scopes") {
        Scopes(seq, args);
    } else if (command == "variables") {
        Variables(seq, args);
    } else if (command == "evaluate") {
        Evaluate(seq, args);
    } else if (command == "continue" || command == "next" || command == "stepIn" ||
               command == "stepOut") {
        // Answered before Resume, so the client learns that its request was taken before it hears
        // of anything the resumed scripts cause.
        Respond(seq, command, [&command](Writer& w) {
            if (command == "continue") {
                w.Key("allThreadsContinued");
                w.Bool(true);
            }
        });
        Resume(command == "next"      ? Step::Over
               : command == "stepIn"  ? Step::In
               : command == "stepOut" ? Step::Out
                                      : Step::None);
    } else if (command == "pause") {
        // Set before UpdateHook, so the hook is decided with the request for a pause already in
        // place.
        m_pause = true;
        UpdateHook();
        Respond(seq, command);
    } else if (command == "exceptionInfo") {
        Respond(seq, command, [this](Writer& w) {
            w.Key("exceptionId");
            w.String("error");
            w.Key("description");
            w.String(m_exceptionMessage.c_str());
            w.Key("breakMode");
            w.String("unhandled");
            w.Key("details");
            w.StartObject();
            w.Key("message");
            w.String(m_exceptionMessage.c_str());
            w.Key("stackTrace");
            w.String(m_exceptionTrace.c_str());
            w.EndObject();
        });
    } else if (command == "disconnect") {
        // The answer has to go out before Drop, since Send does nothing without a client.
        Respond(seq, command);
        m_channel.Drop();
        // Takes the loss that Drop has just noted. ClientGone is called right here, and Poll would
        // otherwise call it a second time.
        m_channel.TakeLost();
        ClientGone();
    } else {
        Fail(seq, command, "not supported: " + command);
    }
}

// Without the right token the client is told so, dropped, and the session reset at once, even if
// it had attached before. With it, the commands that Handle held back are open.
void DebugServer::Attach(int seq, const std::string& command, const Arguments& args) {
    if (!SameToken(StringOf(args, "token"), m_token)) {
        Fail(seq, command, "the token is missing or wrong: use the one this run printed");
        engine::Log::Warning("debug adapter: refused a client without the run's token");
        m_channel.Drop();
        m_channel.TakeLost();
        ClientGone();
        return;
    }
    m_attached = true;
    // Empty when the client gives none; PathOfSource uses it for chunks the breakpoints have no
    // path for.
    m_sourceRoot = StringOf(args, "sourceRoot");
    Respond(seq, command);
    engine::Log::Info("debug adapter: a client attached");
}

void DebugServer::SetBreakpoints(int seq, const Arguments& args) {
    std::string path = args.HasMember("source") ? StringOf(args["source"], "path") : "";
    // The protocol sends a source's whole list each time, so a missing list is passed on as an
    // empty one. Entries without a whole-number line are left out, and a missing condition becomes
    // an empty string.
    std::vector<std::pair<int, std::string>> points;
    if (args.HasMember("breakpoints") && args["breakpoints"].IsArray()) {
        for (const auto& point : args["breakpoints"].GetArray()) {
            if (point.IsObject() && point.HasMember("line") && point["line"].IsInt())
                points.emplace_back(point["line"].GetInt(), StringOf(point, "condition"));
        }
    }
    // A reference to what Set returned, so the breakpoints must stay untouched until the answer is
    // written.
    const auto& lines = m_breakpoints.Set(path, points);
    Respond(seq, "setBreakpoints", [&](Writer& w) {
        w.Key("breakpoints");
        w.StartArray();
        for (const auto& [line, point] : lines) {
            w.StartObject();
            w.Key("id");
            w.Int(point.id);
            w.Key("verified");
            w.Bool(true);
            w.Key("line");
            w.Int(line);
            w.EndObject();
        }
        w.EndArray();
    });
    UpdateHook();
}

// Ends the session, whether or not the client had attached: flags, breakpoints, step and
// references go back to their resting state, and UpdateHook follows once they are all changed.
void DebugServer::ClientGone() {
    // Kept before the flag is cleared, so that only the end of an attached client is logged.
    bool was = m_attached;
    m_attached = false;
    m_configured = false;
    m_breakpoints.Clear();
    m_pause = false;
    m_step = Step::None;
    m_stopped = false;  // a stopped game runs on
    m_containers.clear();
    UpdateHook();
    if (was)
        engine::Log::Info("debug adapter: the client went; the game runs on");
}

namespace {

using MessageWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The request_seq here is the client's number; the message's own seq is written by SendMessage.
void WriteResponseHead(MessageWriter& w, int seq, const std::string& command, bool success) {
    w.Key("type");
    w.String("response");
    w.Key("request_seq");
    w.Int(seq);
    w.Key("success");
    w.Bool(success);
    w.Key("command");
    w.String(command.c_str());
}

// With an empty function the body is still written, as {}, so a plain acknowledgement has the same
// shape as a full answer.
void WriteBody(MessageWriter& w, const std::function<void(MessageWriter&)>& body) {
    w.Key("body");
    w.StartObject();
    if (body)
        body(w);
    w.EndObject();
}

}  // namespace

// Every message is its sequence number and then what `fields` writes, sent as one frame.
void DebugServer::SendMessage(const Body& fields) {
    // Each message has a buffer of its own, so a log line sent while another message is being
    // written does not mix with it.
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("seq");
    w.Int(++m_seq);
    // The function writes members into the object opened above and must close whatever it opens
    // itself.
    fields(w);
    w.EndObject();
    m_channel.Send(buffer.GetString());
}

// The body runs before this returns and before anything is sent, so callers may capture their
// locals by reference and use the Lua stack in it.
void DebugServer::Respond(int seq, const std::string& command, const Body& body) {
    SendMessage([&](Writer& w) {
        WriteResponseHead(w, seq, command, true);
        WriteBody(w, body);
    });
}

// The reason stands beside the head and not in a body, where the protocol expects the message of a
// failed request.
void DebugServer::Fail(int seq, const std::string& command, const std::string& message) {
    SendMessage([&](Writer& w) {
        WriteResponseHead(w, seq, command, false);
        w.Key("message");
        w.String(message.c_str());
    });
}

void DebugServer::SendEvent(const char* event, const Body& body) {
    SendMessage([&](Writer& w) {
        w.Key("type");
        w.String("event");
        w.Key("event");
        w.String(event);
        WriteBody(w, body);
    });
}

// Nothing on the way from here to the socket may write to the log, as that entry could come
// straight back into this method.
void DebugServer::OnLog(int type, const std::string& message, const std::string& stackTrace) {
    // A client that has not shown the token gets none of the log.
    if (!m_attached)
        return;
    bool error = type >= static_cast<int>(engine::LogType::Error);
    std::string text = message + "\n";
    // The text ends in exactly one added line break: a trace that already ends in one gets no
    // second, so entries do not run together or leave gaps.
    if (!stackTrace.empty())
        text += stackTrace + (stackTrace.ends_with("\n") ? "" : "\n");
    SendEvent("output", [&](Writer& w) {
        w.Key("category");
        w.String(error ? "stderr" : "stdout");
        w.Key("output");
        w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    });
}

}  // namespace engine::debug
