#include "FuzzInput.h"

#include "formats/PalmDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CPalmDatabase database;
    if (database.read(writeFuzzInput(data, size, "input.pdb")) != CPalmDatabase::ReadOk)
        return 0;
    // Every record's bytes and category name are touched, as the importers do.
    for (int i = 0; i < database.recordCount(); ++i) {
        const CPalmRecord record = database.getRecord(i);
        if (record.data.size() != qsizetype(record.length))
            abort();
        (void)record.data.indexOf('\0');
    }
    return 0;
}
