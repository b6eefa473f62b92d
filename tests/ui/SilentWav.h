#pragma once

#include <QByteArray>
#include <QDataStream>

// A silent 8-bit mono PCM WAV file of `seconds`: test music of a known
// length, made here rather than shipped.
inline QByteArray silentWav(int seconds)
{
    constexpr quint32 rate = 8000;
    const quint32 samples = rate * quint32(seconds);
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate << quint16(1) << quint16(8);
    out.writeRawData("data", 4);
    out << samples;
    wav.append(QByteArray(qsizetype(samples), char(0x80)));
    return wav;
}
