#include "FuzzInput.h"

#include "formats/SyncState.h"

// The input as a folder's ".sync" state file: read all or nothing, and a
// state that was read writes a file that reads back the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > largestFuzzInput)
        return 0;
    SyncFileMap state;
    if (!decodeSyncState(fuzzBytes(data, size), &state)) {
        FUZZ_CHECK(state.empty());
        return 0;
    }
    // Keys are lower case, as lookups make them.
    for (const auto &[key, file] : state)
        FUZZ_CHECK(key == syncKey(key));
    const QByteArray written = encodeSyncState(state);
    SyncFileMap again;
    FUZZ_CHECK(decodeSyncState(written, &again));
    FUZZ_CHECK(again == state);
    FUZZ_CHECK(encodeSyncState(again) == written);
    return 0;
}
