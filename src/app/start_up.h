#pragma once
// The start-up of the program, before the main menu is shown: the keys and the user
// and computer names, the picture key, the knowledge base read from expert.txt, and
// the reset. A missing database is reported and ends the program; a damaged one, or one
// read only in part, is reported and start-up goes on with what could be read.

#include <string>

class QWidget;

namespace velm {

struct AppContext;

class StartUp {
  public:
    // Runs every step once; returns false when the program must end (no database).
    static bool run(AppContext& context, QWidget* messageParent = nullptr);

    // The box shown when expert.txt could be read only up to a fault: how many syndromes
    // were read, and that changes cannot be saved.
    static std::string partlyReadText(int syndromesRead);
};

} // namespace velm
