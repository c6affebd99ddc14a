#pragma once
// The picture viewer of the current syndrome, opened modally over `parent`. Set the
// editing state's current syndrome, current picture end index and pictures-present
// flag first. A picture rename is on disk at once, so it saves the database at once
// through `saveDatabase` (which says itself how the save went and answers whether it
// did); without one a rename is taken back.

#include <functional>

class QWidget;

namespace velm {

struct AppContext;

using PictureDatabaseSaver = std::function<bool(QWidget* parent)>;

void openPictures(AppContext& context, QWidget* parent, PictureDatabaseSaver saveDatabase = {});

} // namespace velm
