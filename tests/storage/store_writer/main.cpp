// The child of the kill test: saves the stores in a data directory in an endless loop, write
// number n putting "v<n>" under target n % kTargets, and reports every finished save with one
// byte on its standard output, until it is killed.
//
//   store_writer DATA_DIR FIRST_WRITE
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "storage/SavedStores.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    engine::Log::SetConsoleEnabled(false);
    engine::World::Config config;
    config.persistentDataPath = argv[1];
    engine::World world(config);
    testing_support::SavedStores stores;
    // Bounded, so a child whose parent is gone does not write for ever.
    const long first = std::atol(argv[2]);
    for (long write = first; write < first + 100000; ++write) {
        stores.Save(static_cast<size_t>(write) % testing_support::SavedStores::kTargets,
                    "v" + std::to_string(write));
        if (::write(STDOUT_FILENO, "+", 1) != 1)
            return 1;
    }
    return 0;
}
