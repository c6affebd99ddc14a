#include "richtext/code_page.h"

#include <QByteArray>
#include <QStringDecoder>

namespace velm {
namespace {

// 0x80-0x9F of Windows-1252; 0 marks the five bytes without a character.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QChar windows1252Char(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        const char16_t mapped = kWindows1252High[byte - 0x80];
        // Unassigned bytes map to the C1 control of the same number, as Windows does.
        return QChar(mapped != 0 ? mapped : char16_t(byte));
    }
    return QChar(char16_t(byte));
}

bool isSingleByte(int number) {
    // DBCS code pages of the Far East need byte pairs; they are not decoded here.
    return number != 932 && number != 936 && number != 949 && number != 950 && number != 1361 &&
           number != 65001;
}

QByteArray decoderName(int number) {
    switch (number) {
    case 437:
    case 850:
    case 852:
    case 866:
        return "IBM" + QByteArray::number(number);
    case 10000:
        return "macintosh";
    default:
        return "windows-" + QByteArray::number(number);
    }
}

} // namespace

CodePage::CodePage(int number) {
    for (int b = 0; b < 256; ++b) {
        m_table[b] = windows1252Char(static_cast<unsigned char>(b));
    }
    if (number == 1252 || !isSingleByte(number) || number <= 0 || number > 65535) {
        return;
    }
    QStringDecoder decoder(decoderName(number).constData());
    if (!decoder.isValid()) {
        return;
    }
    m_number = number;
    for (int b = 0x80; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        decoder.resetState();
        if (decoded.size() == 1) {
            m_table[b] = decoded.at(0);
        }
    }
}

std::optional<unsigned char> windows1252Byte(QChar ch) {
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        return static_cast<unsigned char>(u);
    }
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] != 0 && kWindows1252High[i] == u) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

} // namespace velm
