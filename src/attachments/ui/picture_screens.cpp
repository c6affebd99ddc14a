#include "attachments/ui/picture_screens.h"

#include "attachments/ui/frm_viewer.h"

#include <utility>

namespace velm {

void openPictures(AppContext& context, QWidget* parent, PictureDatabaseSaver saveDatabase) {
    FrmViewer screen(context, parent, std::move(saveDatabase));
    screen.exec();
}

} // namespace velm
