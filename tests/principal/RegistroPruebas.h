#pragma once
// Several suites may share one test program. Each suite registers its class here in place of
// QTEST_MAIN; the program's main runs the class its first argument names (CTest passes it) as
// QTEST_MAIN would have run it alone: same application class and attributes, one class per run.

#include <QTest>

namespace RegistroPruebas {

using Ejecucion = int (*)(int argc, char **argv);

// Adds `clase` to the program; returns true so a registration can initialise a static.
bool registrar(const char *clase, Ejecucion ejecucion);

} // namespace RegistroPruebas

// The application class QTEST_MAIN picks for the modules the suite is built with.
#if defined(QT_WIDGETS_LIB)
#define DRAVELIN_APLICACION_PRUEBA QApplication
#elif defined(QT_GUI_LIB)
#define DRAVELIN_APLICACION_PRUEBA QGuiApplication
#else
#define DRAVELIN_APLICACION_PRUEBA QCoreApplication
#endif

// `...`: statements run before the application object exists.
#define DRAVELIN_REGISTRAR_PRUEBA(Clase, Aplicacion, ...) \
    static const bool Clase##_registrada \
        = RegistroPruebas::registrar(#Clase, [](int argc, char **argv) -> int { \
              __VA_ARGS__ \
              QTest::Internal::callInitMain<Clase>(); \
              Aplicacion aplicacion(argc, argv); \
              aplicacion.setAttribute(Qt::AA_Use96Dpi, true); \
              Clase prueba; \
              QTEST_SET_MAIN_SOURCE_PATH \
              return QTest::qExec(&prueba, argc, argv); \
          });

// QTEST_MAIN's counterpart: the widgets' application where the suite is built with them.
#define REGISTRAR_PRUEBA(Clase) DRAVELIN_REGISTRAR_PRUEBA(Clase, DRAVELIN_APLICACION_PRUEBA)
// QTEST_GUILESS_MAIN's counterpart: a core application.
#define REGISTRAR_PRUEBA_SIN_GUI(Clase) DRAVELIN_REGISTRAR_PRUEBA(Clase, QCoreApplication)
