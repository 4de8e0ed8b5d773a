/*
 * Makes a folder path end in exactly the separator that file names can follow.
 */
#include "app/shell/app_state.h"

namespace tarnwick::app {

QString ProgramFolderOf(const QString& applicationDir) {
  return applicationDir.endsWith(u'/') ? applicationDir : applicationDir + u'/';
}

}  // namespace tarnwick::app
