#pragma once
// The live differential beside the watch window: the candidates still in the running,
// highest certainty first, then the ones eliminated in this run, struck through with the
// reason they were removed for. The candidate the current question is put for is
// highlighted.

#include "diagnosis/diagnosis_state.h"

#include <QListWidget>

#include <string>
#include <vector>

namespace velm {

struct Elimination {
    std::string name;
    std::string reason;
};

struct DifferentialRow {
    std::string name;
    int percent = 0; // certainty as the final diagnosis computes it
    bool eliminated = false;
    std::string reason;  // why it was eliminated
    bool asking = false; // the current question is put for it
};

// Live candidates by certainty (highest first, list order among equals), then the
// eliminated ones in the order they went.
std::vector<DifferentialRow> differentialRows(const std::vector<Candidate>& candidates,
                                              const std::vector<Elimination>& eliminations,
                                              const std::string& asking);

class DifferentialPanel : public QListWidget {
    Q_OBJECT
  public:
    explicit DifferentialPanel(QWidget* parent);
    void showRows(const std::vector<DifferentialRow>& rows);
};

} // namespace velm
