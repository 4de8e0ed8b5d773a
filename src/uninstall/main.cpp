// Uninstall: removes an installation of Tarnwick.
#include <QApplication>

#include "uninstall/private_copy.h"
#include "uninstall/uninstall_window.h"
#include "version/product_version.h"

int main(int argc, char** argv) {
  if (tarnwick::version::AsksForVersion(argc, argv)) return tarnwick::version::PrintVersion("Uninstall", qVersion());
  QApplication app(argc, argv);
  QApplication::setApplicationName("TARNWICK Uninstall");
  QFont font("Liberation Sans");
  font.setPixelSize(12);
  QApplication::setFont(font);

  const std::filesystem::path self = QCoreApplication::applicationFilePath().toStdString();
  tarnwick::uninstall::UninstallEnvironment environment =
      tarnwick::uninstall::SystemEnvironment(self);
  const QStringList arguments = QCoreApplication::arguments();
  const qsizetype option = arguments.indexOf(tarnwick::uninstall::kInstallFolderOption);
  const bool privateCopy = option > 0 && option + 1 < arguments.size();
  if (privateCopy) environment.installFolder = arguments[option + 1].toStdString();

  int result = 0;
  {
    tarnwick::uninstall::TForm1 window(std::move(environment));
    if (window.FormCreate()) {
      window.show();
      result = QApplication::exec();
    }
  }
  if (privateCopy) tarnwick::installation::RemovePrivateCopy(self);
  return result;
}
