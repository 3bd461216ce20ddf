// A get from the preference store against parsing its file once, which is what every get cost
// while the store read the file for each: a store of 10,000 keys.
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"
#include "storage/UserDefaultEditor.h"
#include "support/Ratio.h"

#include <pugixml.hpp>

#include <string>

namespace {

constexpr int kKeys = 10000;

// A world whose preference file holds kKeys keys, written as the store writes it.
struct PreferenceWorld {
    static std::string StoreText() {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>\n";
        for (int i = 0; i < kKeys; ++i)
            text += "  <key" + std::to_string(i) + ">" + std::to_string(i) + "</key" +
                    std::to_string(i) + ">\n";
        return text + "</userDefaultRoot>\n";
    }
    bool WriteFile() const {
        return engine::platform::AtomicFileWriter::WriteWhole(
            engine::Application::persistentDataPath() + "/UserDefault.xml", text);
    }

    engine::World world;
    const std::string text = StoreText();
    const bool written = WriteFile();  // before the store below opens the file
    UserDefaultEditor store;
};

void BM_PreferenceGet10k(benchmark::State& state) {
    PreferenceWorld setup;
    const std::string last = "key" + std::to_string(kKeys - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.store.GetIntegerForKey(last));
}
BENCHMARK(BM_PreferenceGet10k);

void BM_PugixmlParse10k(benchmark::State& state) {
    PreferenceWorld setup;
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(setup.text.data(), setup.text.size()));
    }
}
BENCHMARK(BM_PugixmlParse10k);

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(
        argc, argv,
        {{"preference_get_vs_file_parse_10k", "BM_PreferenceGet10k", "BM_PugixmlParse10k"}});
}
