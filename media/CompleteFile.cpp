/*
 * The size is taken once; Present() keeps reporting it afterwards.
 */
#include "media/CompleteFile.h"

#include <QFile>

CompleteFile::CompleteFile(QFile& file) : present_(file.size()) {}
