#include "FuzzInput.h"

#include "settings/Options.h"

// The input as a font settings file, imported as the Options sheet imports
// it: sizes stay drawable, and what was imported exports and imports again
// unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > largestFuzzInput)
        return 0;
    static const COptions defaults;
    COptions imported = defaults;
    imported.importFontSettings(decodeText(fuzzBytes(data, size)));
    for (const CFontOptions *font : {&imported.textfont, &imported.chordfont, &imported.tabfont,
                                     &imported.commentfont, &imported.highlightfont})
        FUZZ_CHECK(font->size > 0 && font->size <= 1000);

    COptions again = defaults;
    again.importFontSettings(imported.exportFontSettings());
    FUZZ_CHECK(again == imported);
    return 0;
}
