// The two 16 x 16 images of the page tabs: a plain document page (a file is
// open) and the same page with a blue badge carrying a white exclamation mark
// (the file has unsaved changes).
#pragma once

#include <QIcon>

QIcon OpenPageImage();
QIcon ChangedPageImage();
