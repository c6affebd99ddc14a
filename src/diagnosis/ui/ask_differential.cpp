#include "diagnosis/ui/ask_differential.h"

#include "app/kb_text.h"
#include "diagnosis/final_diagnosis.h"

#include <algorithm>

namespace velm {

std::vector<DifferentialRow> differentialRows(const std::vector<Candidate>& candidates,
                                              const std::vector<Elimination>& eliminations,
                                              const std::string& asking) {
    std::vector<DifferentialRow> live;
    std::vector<DifferentialRow> gone;
    for (const Elimination& e : eliminations) {
        gone.push_back({e.name, 0, true, e.reason, false});
    }
    for (const Candidate& c : candidates) {
        if (c.name.empty()) {
            continue;
        }
        std::string name = c.name;
        const bool marked = c.eliminated || name.back() == '*';
        if (!c.eliminated && name.back() == '*') {
            name.pop_back();
        }
        if (marked) {
            const bool known = std::any_of(gone.begin(), gone.end(), [&](const DifferentialRow& r) {
                return r.name == name || r.name == c.name;
            });
            if (!known) {
                gone.push_back({name, 0, true, {}, false});
            }
            continue;
        }
        live.push_back({name, certaintyPercent(c.score, c.maximum), false, {}, name == asking});
    }
    std::stable_sort(
        live.begin(), live.end(),
        [](const DifferentialRow& a, const DifferentialRow& b) { return a.percent > b.percent; });
    live.insert(live.end(), gone.begin(), gone.end());
    return live;
}

DifferentialPanel::DifferentialPanel(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // A name too long for the panel keeps its start (the certainty) and its end, with
    // the whole line as the row's tooltip.
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void DifferentialPanel::showRows(const std::vector<DifferentialRow>& rows) {
    clear();
    for (const DifferentialRow& row : rows) {
        auto* item = new QListWidgetItem(this);
        QFont font = this->font();
        if (row.eliminated) {
            QString text = displayText(row.name);
            if (!row.reason.empty()) {
                text += QStringLiteral(" \u2014 ") + displayText(row.reason);
            }
            item->setText(text);
            font.setStrikeOut(true);
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        } else {
            item->setText(QStringLiteral("%1%  ").arg(row.percent, 4) + displayText(row.name));
            if (row.asking) {
                font.setBold(true);
                item->setBackground(palette().color(QPalette::Highlight));
                item->setForeground(palette().color(QPalette::HighlightedText));
            }
        }
        item->setFont(font);
        item->setToolTip(item->text());
        item->setData(Qt::UserRole, row.asking);
    }
}

} // namespace velm
