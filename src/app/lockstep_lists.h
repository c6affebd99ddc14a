#pragma once

#include <QObject>
#include <QVector>

class QAbstractItemView;

namespace velm {

// Lists that stand side by side and read as the columns of one table: whichever of
// them the user moves (keys, wheel, scroll bar, click, a resize), every list shows the
// same first row and the same current row. The lists scroll by whole rows, and when one
// of them needs a horizontal scroll bar the others show one too, so that every
// viewport holds the same number of rows down to the last one.
class LockstepLists : public QObject {
  public:
    LockstepLists(QVector<QAbstractItemView*> lists, QObject* parent);

    // Brings every list to the first row and current row of `leader`.
    void alignTo(QAbstractItemView* leader);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void followScroll(QAbstractItemView* leader, int value);
    void followCurrent(QAbstractItemView* leader, int row);
    void matchHorizontalBars();

    QVector<QAbstractItemView*> lists_;
    bool moving_ = false;
};

} // namespace velm
