#include "app/lockstep_lists.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTimer>

namespace velm {

LockstepLists::LockstepLists(QVector<QAbstractItemView*> lists, QObject* parent)
    : QObject(parent), lists_(std::move(lists)) {
    for (QAbstractItemView* list : lists_) {
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, list](int value) { followScroll(list, value); });
        connect(list->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
                [this] { matchHorizontalBars(); });
        // A list's model can be replaced (setModel) before the group is made only; the
        // selection model of each list is taken as it is now.
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, list](const QModelIndex& current) { followCurrent(list, current.row()); });
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list] { followCurrent(list, list->currentIndex().row()); });
        list->installEventFilter(this);
    }
}

void LockstepLists::alignTo(QAbstractItemView* leader) {
    followCurrent(leader, leader->currentIndex().row());
    followScroll(leader, leader->verticalScrollBar()->value());
}

bool LockstepLists::eventFilter(QObject* watched, QEvent* event) {
    // A resize changes how many rows a viewport holds and so the scroll range; the
    // lists settle their geometry first, then line up again behind the one resized.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        auto* list = static_cast<QAbstractItemView*>(watched);
        QTimer::singleShot(0, this, [this, list] {
            matchHorizontalBars();
            followScroll(list, list->verticalScrollBar()->value());
        });
    }
    return QObject::eventFilter(watched, event);
}

void LockstepLists::followScroll(QAbstractItemView* leader, int value) {
    if (moving_) {
        return;
    }
    moving_ = true;
    for (QAbstractItemView* list : lists_) {
        if (list != leader) {
            list->verticalScrollBar()->setValue(value);
        }
    }
    moving_ = false;
    // A follower that cannot reach the leader's row (a shorter scroll range) pulls the
    // leader back, so no list ever stands on a row the others do not show.
    for (QAbstractItemView* list : lists_) {
        if (list->verticalScrollBar()->value() != value) {
            followScroll(list, list->verticalScrollBar()->value());
            break;
        }
    }
}

void LockstepLists::followCurrent(QAbstractItemView* leader, int row) {
    if (moving_) {
        return;
    }
    moving_ = true;
    // The current row is highlighted in every list exactly when it is in the leader.
    const bool highlighted =
        row >= 0 && leader->selectionModel()->isSelected(leader->currentIndex());
    for (QAbstractItemView* list : lists_) {
        if (list == leader || list->model() == nullptr) {
            continue;
        }
        QItemSelectionModel* selection = list->selectionModel();
        if (row < 0 || row >= list->model()->rowCount()) {
            selection->clearCurrentIndex();
            selection->clearSelection();
        } else if (list->currentIndex().row() != row ||
                   selection->isSelected(list->currentIndex()) != highlighted ||
                   selection->selectedIndexes().size() != (highlighted ? 1 : 0)) {
            selection->setCurrentIndex(list->model()->index(row, 0),
                                       highlighted ? QItemSelectionModel::ClearAndSelect
                                                   : QItemSelectionModel::Clear);
        }
    }
    moving_ = false;
    // Moving the current row may have scrolled the leader (scrollTo); the followers'
    // own scrollTo may have moved them elsewhere: the leader's first row wins.
    followScroll(leader, leader->verticalScrollBar()->value());
}

void LockstepLists::matchHorizontalBars() {
    bool anyNeedsBar = false;
    for (QAbstractItemView* list : lists_) {
        anyNeedsBar = anyNeedsBar || list->horizontalScrollBar()->maximum() > 0;
    }
    for (QAbstractItemView* list : lists_) {
        const bool ownBar = list->horizontalScrollBar()->maximum() > 0;
        const Qt::ScrollBarPolicy policy =
            anyNeedsBar && !ownBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
        if (list->horizontalScrollBarPolicy() != policy) {
            list->setHorizontalScrollBarPolicy(policy);
        }
    }
}

} // namespace velm
