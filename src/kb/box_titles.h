#pragma once
// The titles of the program's message and input boxes, shared by every subsystem so that
// each title is written once.

namespace velm {

// Questions, help texts and messages of the diagnosis and the screens' help buttons.
inline constexpr const char* kExpertSystemTitle = "Expert System (VELM)";
// The profile question and the NF-I question, spelt so.
inline constexpr const char* kProfileQuestionTitle = "Exper System (VELM)";
// The maintenance screens' questions.
inline constexpr const char* kVelmTitle = "VELM";

} // namespace velm
