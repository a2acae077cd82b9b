// Placeholder until the confirmation box is written: nothing is ever confirmed.
#include "ConfirmDialog.h"

namespace vrin {

bool ConfirmOk(QWidget*, const QString&) { return false; }

} // namespace vrin
