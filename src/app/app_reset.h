#pragma once
// The reset of the diagnosis state as the program runs it at start-up and after every
// diagnosis: the diagnosis tables (ResetDiagnosis of diagnosis_state.h), then the
// About text is deciphered and the help file is named.

namespace velm {

struct AppContext;

void ResetDiagnosis(AppContext& context);

} // namespace velm
