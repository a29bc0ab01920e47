#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setObjectName("QvMenu");
  window.setWindowTitle("Qv Accounting");
  window.showMaximized();
  return app.exec();
}
