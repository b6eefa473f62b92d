/*
 * Makes the benchmark texts. Each shape is a named maker that turns a byte size into song-file
 * bytes, mostly by repeating or numbering a pattern. registerForEveryShape runs one benchmark over
 * all shapes at several sizes, and countBytes reports the size both as bytes processed and as the
 * complexity N.
 */
#include "TextShapes.h"

#include <QString>

#include <random>

namespace {

// `unit` over and over up to `bytes` bytes.
QByteArray repeated(const QByteArray &unit, qsizetype bytes)
{
    // Repeats the unit one more time than fits, then cuts to exactly `bytes`. A 10-byte unit asked
    // for 25 bytes is repeated 3 times (30 bytes) and 25 are kept.
    return unit.repeated(bytes / unit.size() + 1).left(bytes);
}

// Appends `format` with %1 replaced by a rising counter until the text is at least `bytes` long,
// so no two pieces match. For example, "[C%1]la " gives "[C0]la [C1]la ...". The result may pass
// `bytes` by up to one piece.
QByteArray numbered(const char *format, qsizetype bytes)
{
    QByteArray text;
    // The 64 spare bytes leave room for the last piece, which may overshoot.
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i)
        text += QByteArray(format).replace("%1", QByteArray::number(i));
    return text;
}

} // namespace

const std::vector<TextShape> &textShapes()
{
    // A function-local static, built on the first call and kept. The registered benchmarks hold
    // references into it, which stay valid.
    static const std::vector<TextShape> shapes{
        {"normal_song", [](qsizetype bytes) {
             // The heading comes on top of the `bytes` of verses, so this text is a little longer
             // than asked.
             return "{title: Long}\n{key: G}\n"
                    + repeated("[G]When the [D/F#]night has [Em]come and the [C]land is [G]dark\n"
                               "And the [Am7]moon is the [D]only light we'll [G]see\n{soc}\n"
                               "[C]So darling, [G]darling, [Am]stand by [F]me\n{eoc}\n{c: Twice}\n\n",
                               bytes);
         }},
        {"one_long_line", [](qsizetype bytes) { return "{key: G}\n" + repeated("la di da ", bytes); }},
        {"all_chords", [](qsizetype bytes) { return "{key: G}\n" + repeated("[C][G]", bytes); }},
        {"all_directives", [](qsizetype bytes) {
             return repeated("{c: a comment}\n{soc}\n{eoc}\n{tag: x}\n{key: G}\n{capo: 2}\n{sot}\n{eot}\n", bytes);
         }},
        {"garbage_bytes", [](qsizetype bytes) {
             // Any byte but zero, which ends a text: none of it UTF-8.
             std::mt19937 random(7);
             QByteArray text(bytes, Qt::Uninitialized);
             // random() % 255 is 0 to 254, so each byte is 1 to 255. The fixed seed gives the same
             // bytes on every run.
             for (char &c : text)
                 c = char(1 + random() % 255);
             return text;
         }},
        {"chords_over_lyrics", [](qsizetype bytes) {
             return repeated("G       D/F#      Em\nWhen the night has come\n[Chorus]\nC    G\nSo darling\n\n", bytes);
         }},
        // One grid line of a single bar: the walk once looked for "|" again at every character.
        {"grid_line", [](qsizetype bytes) { return "{sog}\n|" + QByteArray(bytes, '-') + "|\n{eog}"; }},
        // Opening brackets closed on the next line: the "]" was searched again from every "[".
        {"brackets_closed_next_line", [](qsizetype bytes) { return QByteArray(bytes, '[') + "\n]"; }},
        {"many_grids", [](qsizetype bytes) { return repeated("{sog}\n| G . | C |\n{eog}\n", bytes); }},
        {"distinct_chords", [](qsizetype bytes) { return numbered("[C%1]la ", bytes); }},
        {"distinct_tags", [](qsizetype bytes) { return numbered("{tag: t%1}", bytes); }},
        {"unclosed_directives", [](qsizetype bytes) { return repeated("{tag: {key: {sog {start_of_abc ", bytes); }},
        {"notation_blocks", [](qsizetype bytes) {
             return repeated("{start_of_abc}\n[D3B3] [G,D]|\n{end_of_abc}\n[G]La [C]la\n", bytes);
         }},
    };
    return shapes;
}

void registerForEveryShape(const std::string &name, const ShapeBenchmark &function)
{
    for (const TextShape &shape : textShapes()) {
        // `shape` is captured by reference into the static list and `function` by copy. With a
        // multiplier of 2, each shape runs at 128 KiB, 256 KiB, 512 KiB and 1 MiB.
        benchmark::RegisterBenchmark((name + '/' + shape.name).c_str(),
                                     [function, &shape](benchmark::State &state) { function(state, shape); })
            ->RangeMultiplier(2)
            ->Range(128 << 10, 1 << 20)
            ->Complexity(benchmark::oN)
            ->Unit(benchmark::kMillisecond);
    }
}

void countBytes(benchmark::State &state)
{
    // Bytes processed is iterations times size: for example, 4 iterations at 1 MiB report 4 MiB.
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
