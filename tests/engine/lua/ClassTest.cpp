// Registering host classes: what scripts see of constructors, methods, overloads, properties,
// statics, bases, extension methods and enumerations.
#include "LuaTest.h"

#include <memory>
#include <string>

namespace {

struct Counter {
    int value = 0;
    std::string label = "c";
    const int id = 7;
    static inline int instances = 0;
    static inline std::string motto = "count";

    Counter() { ++instances; }
    explicit Counter(int start) : value(start) { ++instances; }
    ~Counter() { --instances; }
    int Get() const { return value; }
    void Set(int v) { value = v; }
};

struct Shape {
    virtual ~Shape() = default;
    virtual double Area() const = 0;
    std::string Describe() const { return "area " + std::to_string(static_cast<int>(Area())); }
};

struct Square : Shape {
    explicit Square(double s) : side(s) {}
    double Area() const override { return side * side; }
    double side;
};

struct Point {
    double x = 0, y = 0;
};

struct Holder {
    Point point{1, 2};
};

double AreaOf(const Shape& shape) {
    return shape.Area();
}

// A raw function takes its arguments as they come, here any number of them.
int SumNumbers(lua_State* L) {
    double sum = 0;
    for (int i = 2; i <= lua::stack::Top(L); ++i) {
        double value;
        if (lua::stack::ToNumber(L, i, &value))
            sum += value;
    }
    lua::stack::PushNumber(L, sum);
    return 1;
}

class ClassTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        state()
            .Class<Counter>("Counter")
            .Constructor<>()
            .Constructor<int>({"start"})
            .Property("value", &Counter::Get, &Counter::Set)
            .Field("label", &Counter::label)
            .Field("id", &Counter::id)
            .Method("Get", &Counter::Get)
            .Method("Add", [](Counter& c, int n) { c.value += n; }, {"n"})
            .Method("Add", [](Counter& c, const std::string& s) { c.label += s; }, {"text"})
            .Method("Add", [](Counter& c, int a, int b) { c.value += a * b; }, {"a", "b"})
            .Static("Twice", [](int x) { return 2 * x; }, {"x"})
            .Method("SumNumbers", &SumNumbers)
            .StaticField("motto", &Counter::motto)
            .StaticProperty("instances", [] { return Counter::instances; })
            .Constant("LIMIT", 99);

        state()
            .Class<Shape>("Shape")
            .Method("Area", &Shape::Area)
            .Method("Describe", &Shape::Describe);
        state()
            .Class<Square>("Geometry.Square")
            .Base<Shape>()
            .Constructor<double>({"side"})
            .Field("side", &Square::side)
            .Static("AreaOf", &AreaOf, {"shape"})
            .Static("Make", [](double side) -> std::shared_ptr<Shape> {
                return std::make_shared<Square>(side);
            });

        state()
            .Class<Point>("Point", lua::Ownership::Copied)
            .Constructor<>()
            .Field("x", &Point::x)
            .Field("y", &Point::y);
        state().Class<Holder>("Holder").Constructor<>().Field("point", &Holder::point);
    }
};

TEST_F(ClassTest, ClassTablesConstructAndHoldStatics) {
    Run(R"lua(
        local a, b = Counter(), Counter(5)
        assert(a.value == 0 and b.value == 5)
        assert(Counter.Twice(21) == 42)
        assert(Counter.LIMIT == 99)
        assert(Counter.instances == 2)
        Counter.motto = "more"
        -- a class table takes helpers of the scripts' own
        Counter.helper = function() return 1 end
        assert(Counter.helper() == 1)
    )lua");
    EXPECT_EQ(Counter::motto, "more");
    EXPECT_EQ(Eval<std::string>("tostring(Counter)"), "class Counter");
}

TEST_F(ClassTest, PropertiesAndFieldsReadAndWrite) {
    Run(R"lua(
        local c = Counter(1)
        c.value = 10
        c.label = c.label .. "!"
        assert(c:Get() == 10 and c.label == "c!" and c.id == 7)
        assert(c.nothing == nil)
    )lua");
    for (auto [code, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Counter().id = 1", "'Counter.id' is read-only"},
             {"Counter.instances = 1", "'Counter.instances' is read-only"},
             {"Counter().nothing = 1", "Counter has no member 'nothing'"},
             {"Counter().Get = 1", "cannot assign to method 'Get' of Counter"},
             {"Counter.LIMIT = 1", "'Counter.LIMIT' is a constant and cannot be assigned"},
             {"Counter().value = 'x'",
              "bad value for 'Counter.value' (integer expected, got string)"},
         }) {
        EXPECT_NE(ErrorOf(code).find(message), std::string::npos) << code << " → " << ErrorOf(code);
    }
}

TEST_F(ClassTest, OverloadsAreChosenByCountThenType) {
    Run(R"lua(
        local c = Counter()
        c:Add(2)
        c:Add("x")
        c:Add(3, 4)
        c:Add(1.0)  -- a float with an integer value still fits
        assert(c.value == 15 and c.label == "cx", c.value .. c.label)
        -- methods are on the class table too
        Counter.Add(c, 1)
        assert(c.value == 16)
        assert(c:SumNumbers(1, 2, "x", 3.5) == 6.5)
    )lua");
    EXPECT_NE(ErrorOf("Counter():Add(true)").find("no overload of 'Counter:Add' takes (boolean)"),
              std::string::npos);
    EXPECT_NE(
        ErrorOf("Counter(1, 2, 3)").find("no overload of 'Counter' takes (number, number, number)"),
        std::string::npos);
}

TEST_F(ClassTest, BaseChainGivesMethodsAndIsA) {
    Run(R"lua(
        local s = Geometry.Square(3)
        assert(s:Area() == 9)
        assert(s:Describe() == "area 9")         -- found on the base
        assert(Geometry.Square.AreaOf(s) == 9)   -- a Square where a Shape is expected
        assert(IsInstanceOf(s, Shape) and IsInstanceOf(s, Geometry.Square))
        assert(not IsInstanceOf(Counter(), Shape) and not IsInstanceOf(5, Shape))
        -- a shared_ptr<Shape> to a Square comes through as a Square
        local made = Geometry.Square.Make(2)
        assert(made.side == 2 and IsInstanceOf(made, Geometry.Square))
    )lua");
    EXPECT_NE(ErrorOf("Geometry.Square.AreaOf(Counter())").find("(Shape expected, got Counter)"),
              std::string::npos);
}

TEST_F(ClassTest, ExtensionMethodsReachRegisteredClassesAndTheirDerivedOnes) {
    state().Extend<Square>().Method("Grow", [](Square& s, double by) { s.side += by; }, {"by"});
    state().Extend<Shape>().Method("Half", [](const Shape& s) { return s.Area() / 2; });
    Run(R"lua(
        local s = Geometry.Square(2)
        s:Grow(2)
        assert(s.side == 4 and s:Half() == 8)
    )lua");
}

TEST_F(ClassTest, SharedObjectsKeepTheirIdentity) {
    auto counter = std::make_shared<Counter>(3);
    state().SetGlobal("a", counter);
    state().SetGlobal("b", counter);
    Run(R"lua(
        assert(rawequal(a, b))
        local seen = {[a] = true}
        assert(seen[b])
        a.value = 4
    )lua");
    EXPECT_EQ(counter->value, 4);
    EXPECT_EQ(state().GetGlobal<std::shared_ptr<Counter>>("b").get(), counter.get());
}

TEST_F(ClassTest, CopiedValuesAreCopiesOnEveryCrossing) {
    Run(R"lua(
        local h = Holder()
        local p = h.point
        p.x = 5                     -- changes the copy only
        assert(h.point.x == 1)
        h.point = p                 -- stores a copy back
        assert(h.point.x == 5 and not rawequal(h.point, h.point))
    )lua");
    EXPECT_NE(ErrorOf("Holder().point = Counter()").find("(Point expected, got Counter)"),
              std::string::npos);
}

TEST_F(ClassTest, EnumerationsAndNamespacesAreTablesOfFields) {
    enum class Channel { QIHOO = 21, M4399 = 123 };
    state().Enum("Quandrel.Channels").Value("QIHOO", Channel::QIHOO).Value("M4399", Channel::M4399);
    Run(R"lua(
        assert(Quandrel.Channels.QIHOO == 21 and Quandrel.Channels.M4399 == 123)
        assert(type(Geometry) == "table" and Geometry.Square ~= nil)
        local seen = {}
        for name, value in pairs(Quandrel.Channels) do seen[#seen + 1] = name .. "=" .. value end
        table.sort(seen)
        assert(table.concat(seen, " ") == "M4399=123 QIHOO=21", table.concat(seen, " "))
    )lua");
    for (const char* code : {"Quandrel.Channels.QIHOO = 1", "Quandrel.Channels.NEW = 2"}) {
        EXPECT_NE(ErrorOf(code).find("is a constant and cannot be assigned"), std::string::npos)
            << code;
    }
    EXPECT_EQ(Eval<int>("Quandrel.Channels.QIHOO"), 21);
}

// An object the host keeps for the whole run: Lua holds it by address, with its identity, and
// never owns or frees it.
TEST_F(ClassTest, HostOwnedObjectsTravelByAddressWithoutOwnership) {
    struct Service {
        int calls = 0;
        int Call() { return ++calls; }
    };
    static Service service;
    state()
        .Class<Service>("Service", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &service; })
        .Method("Call", &Service::Call);
    Run(R"lua(
        local s = Service.Instance
        assert(rawequal(s, Service.Instance) and s:Call() == 1)
        s = nil
        collectgarbage()
    )lua");
    state().Tick();
    EXPECT_EQ(service.Call(), 2) << "collecting the proxy left the object alone";
    EXPECT_THROW(state().Extend<Service>().Constructor<>(), std::logic_error);

    // A class that is not host-owned cannot be handed over by address: nothing would keep the
    // object alive for Lua.
    Counter counter;
    state().Extend<Counter>().Static("Borrowed", [&counter] { return &counter; });
    EXPECT_NE(ErrorOf("Counter.Borrowed()").find("Counter is not host-owned"), std::string::npos);
    state().Extend<Counter>().Static("Share", [](std::shared_ptr<Service>) {});
    EXPECT_NE(ErrorOf("Counter.Share(Service.Instance)").find("owned by the host"),
              std::string::npos);
}

TEST_F(ClassTest, RegistrationMistakesAreCaughtAtOnce) {
    struct Unregistered {};
    struct Child : Unregistered {};
    EXPECT_THROW(state().Class<Counter>("Again"), std::logic_error);
    EXPECT_THROW(state().Class<Child>("Child").Base<Unregistered>(), std::logic_error);
    EXPECT_THROW(state().Extend<Unregistered>(), std::logic_error);
    EXPECT_THROW(state().Extend<Counter>().Property("Get", &Counter::Get), std::logic_error)
        << "a name is either a method or a property";
    EXPECT_THROW(state().Extend<Counter>().Meta("__index", [](const Counter&) { return 1; }),
                 std::logic_error);
}

TEST_F(ClassTest, CollectedSharedObjectsAreReleasedAtTheNextTick) {
    std::weak_ptr<Counter> weak;
    {
        auto counter = std::make_shared<Counter>();
        weak = counter;
        state().SetGlobal("kept", counter);
    }
    Run("kept = nil; collectgarbage()");
    EXPECT_FALSE(weak.expired()) << "a collected proxy's host reference waits for the tick";
    EXPECT_EQ(state().pendingReleases(), 1u);
    state().Tick();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
