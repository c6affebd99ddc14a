#pragma once
// Single-byte code pages as RTF names them (\ansicpg1252, \pc, \mac, ...).

#include <QChar>
#include <QString>

#include <array>
#include <optional>

namespace velm {

class CodePage {
  public:
    // Windows-1252 unless `number` names another single-byte code page this machine
    // can decode; multi-byte code pages also fall back to Windows-1252.
    explicit CodePage(int number = 1252);

    int number() const { return m_number; }
    QChar decode(unsigned char byte) const { return m_table[byte]; }

  private:
    int m_number = 1252;
    std::array<QChar, 256> m_table{};
};

// The Windows-1252 byte of `ch`, if it has one of its own (the five unassigned bytes
// of 0x80-0x9F do not count).
std::optional<unsigned char> windows1252Byte(QChar ch);

} // namespace velm
