/*
 * Checks the view that decides where scripts are kept: the storage mode, the local folder and the
 * switch that also saves the account's scripts on this computer. Each test puts values in
 * QSettings, builds the view, clicks its widgets and compares the stored keys, the texts shown and
 * the signals emitted. The view asks for a library reload or a synchronisation through those
 * signals, so spies count the requests. Home folder and settings are moved to a temporary folder
 * before the first test, and the settings are emptied before each one.
 */
#include "ajustes/AjustesGuardado.h"
#include "almacen/GuardadoLocal.h"

#include "RegistroPruebas.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The two captions under the mode choice, compared word for word: a change to the view's wording
// has to be repeated here.
const QString textoLocal = QStringLiteral(
    "Se guardan como archivos .guion en una carpeta de tu equipo, sin cuenta ni conexión. Sin "
    "colaboración, Nexvia, revisiones ni los PDF del servidor.");
const QString textoWeb
    = QStringLiteral("Se guardan en tu cuenta de Tavorline y se sincronizan con la web.");

// The folder panel is modal; this view answers it with what the test sets, and remembers where
// the panel would have started.
class AjustesConCarpeta : public AjustesGuardado
{
public:
    // No value means the panel was cancelled, which is also the state a new view starts in.
    std::optional<QString> respuesta;
    // One entry per opening of the panel, cancelled ones included, in order.
    QStringList inicios;

protected:
    std::optional<QString> elegirCarpeta(const QString &inicio) override
    {
        inicios.append(inicio);
        return respuesta;
    }
};

// Finds a descendant by type and object name. A missing one ends the whole run through qFatal(),
// so the result is not null and callers use it unchecked.
template<typename T>
T *hijo(QWidget &vista, const char *nombre)
{
    T *encontrado = vista.findChild<T *>(QString::fromLatin1(nombre));
    if (!encontrado)
        qFatal("falta %s", nombre);
    return encontrado;
}

// Takes the path from the tooltip, because the visible text may be shortened to fit.
QString rutaMostrada(QWidget &vista)
{
    return hijo<QWidget>(vista, "rutaCarpeta")->toolTip();
}

// Gives an invalid QVariant when the key is not stored, so comparing with QVariant(value) also
// fails for a missing key.
QVariant ajuste(const char *clave)
{
    return QSettings().value(QString::fromLatin1(clave));
}

} // namespace

class tst_AjustesGuardado : public QObject
{
    Q_OBJECT

    QTemporaryDir casa_;

private Q_SLOTS:
    // Everything here has to happen before the first QSettings or view is created, since both work
    // out their locations from it.
    void initTestCase()
    {
        QVERIFY(casa_.isValid());
        qputenv("HOME", QFile::encodeName(casa_.path()));
        // On Linux, Qt looks in this folder for a user-dirs.dirs that could place Documents
        // elsewhere. The folder is not created, so Documents stays directly under the new HOME,
        // where the default path is expected.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(casa_.filePath(QStringLiteral("config"))));
        QCoreApplication::setOrganizationName(QStringLiteral("Tavorline"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_AjustesGuardado"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           casa_.filePath(QStringLiteral("ajustes")));
    }

    void init() { QSettings().clear(); }

    void sinValoresMuestraLosPorDefectoYNoEscribeNada()
    {
        AjustesGuardado vista;
        vista.show();
        QVERIFY(hijo<QRadioButton>(vista, "modoWeb")->isChecked());
        QVERIFY(!hijo<QRadioButton>(vista, "modoLocal")->isChecked());
        QCOMPARE(hijo<QLabel>(vista, "leyendaModo")->text(), textoWeb);
        QCOMPARE(rutaMostrada(vista),
                 casa_.filePath(QStringLiteral("Documents/Tavorline Dravelin")));
        QVERIFY(!hijo<QCheckBox>(vista, "guardarTodos")->isChecked());
        // Showing defaults must not store them: after the view has been built and shown, there is
        // still no key at all.
        QCOMPARE(QSettings().allKeys(), QStringList());
        QVERIFY(!GuardadoLocal::activo());
    }

    // The texts speak of this computer as "equipo" (the stored key keeps its old name).
    void losTextosNombranEsteEquipo()
    {
        AjustesGuardado vista;
        QCOMPARE(hijo<QRadioButton>(vista, "modoLocal")->text(), QStringLiteral("En este equipo"));
        QCOMPARE(hijo<QCheckBox>(vista, "guardarTodos")->text(),
                 QStringLiteral("Guardar mis guiones de Tavorline en este equipo"));
    }

    // The values are stored before the view is built, as it reads them then. The test does not
    // create the folder; its path is shown just as it was stored.
    void muestraLosValoresGuardados()
    {
        QSettings().setValue(QStringLiteral("modoGuardado"), QStringLiteral("local"));
        QSettings().setValue(QStringLiteral("carpetaLocal"), QStringLiteral("/srv/guiones"));
        QSettings().setValue(QStringLiteral("guardarTavorlineEnMac"), true);
        AjustesGuardado vista;
        QVERIFY(hijo<QRadioButton>(vista, "modoLocal")->isChecked());
        QCOMPARE(hijo<QLabel>(vista, "leyendaModo")->text(), textoLocal);
        QCOMPARE(rutaMostrada(vista), QStringLiteral("/srv/guiones"));
        QVERIFY(hijo<QCheckBox>(vista, "guardarTodos")->isChecked());
    }

    // Each click must update the stored key, GuardadoLocal::activo() and the caption at once, and
    // ask for one reload, so the count goes 1, 2. Changing the mode alone does not ask for a
    // synchronisation.
    void elegirElModoLoGuardaYRecargaLaBiblioteca()
    {
        AjustesGuardado vista;
        QSignalSpy recargas(&vista, &AjustesGuardado::recargaPedida);
        QSignalSpy sincronizaciones(&vista, &AjustesGuardado::sincronizacionPedida);

        hijo<QRadioButton>(vista, "modoLocal")->click();
        QCOMPARE(ajuste("modoGuardado"), QVariant(QStringLiteral("local")));
        QVERIFY(GuardadoLocal::activo());
        QCOMPARE(hijo<QLabel>(vista, "leyendaModo")->text(), textoLocal);
        QCOMPARE(recargas.size(), 1);

        hijo<QRadioButton>(vista, "modoWeb")->click();
        QCOMPARE(ajuste("modoGuardado"), QVariant(QStringLiteral("web")));
        QVERIFY(!GuardadoLocal::activo());
        QCOMPARE(hijo<QLabel>(vista, "leyendaModo")->text(), textoWeb);
        QCOMPARE(recargas.size(), 2);
        QCOMPARE(sincronizaciones.size(), 0);
    }

    // Signed out, a new script is made on this computer even with the account chosen: the view
    // says so under the choice, and only there.
    void sinSesionDiceDondeSeCreanLosGuiones()
    {
        AjustesGuardado vista;
        vista.show();
        // isVisible() is true only when the window itself is shown, so the view has to be on
        // screen before the label is checked.
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        auto *sinCuenta = hijo<QLabel>(vista, "leyendaSinCuenta");
        QCOMPARE(sinCuenta->text(),
                 QStringLiteral("Mientras no inicies sesión, los guiones nuevos se crean en este "
                                "equipo."));
        QVERIFY(sinCuenta->isVisible());
        hijo<QRadioButton>(vista, "modoLocal")->click();
        QVERIFY(!sinCuenta->isVisible());
        hijo<QRadioButton>(vista, "modoWeb")->click();
        QVERIFY(sinCuenta->isVisible());
    }

    void cambiarLaCarpetaLaGuardaYRecargaLaBiblioteca()
    {
        const QString elegida = casa_.filePath(QStringLiteral("Mis guiones"));
        QVERIFY(QDir().mkpath(elegida));
        AjustesConCarpeta vista;
        QSignalSpy recargas(&vista, &AjustesGuardado::recargaPedida);
        // Read before any click, because carpeta() returns the chosen folder once one is stored.
        const QString porDefecto = GuardadoLocal::carpeta();

        // Cancelling changes nothing.
        hijo<QAbstractButton>(vista, "cambiarCarpeta")->click();
        QVERIFY(!QSettings().contains(QStringLiteral("carpetaLocal")));
        QCOMPARE(recargas.size(), 0);

        // From here on, the panel answers with this folder on every opening.
        vista.respuesta = elegida;
        hijo<QAbstractButton>(vista, "cambiarCarpeta")->click();
        QCOMPARE(ajuste("carpetaLocal"), QVariant(elegida));
        QCOMPARE(GuardadoLocal::carpeta(), elegida);
        QCOMPARE(rutaMostrada(vista), elegida);
        QCOMPARE(recargas.size(), 1);

        // The same folder again is still stored and still reloads.
        hijo<QAbstractButton>(vista, "cambiarCarpeta")->click();
        QCOMPARE(ajuste("carpetaLocal"), QVariant(elegida));
        QCOMPARE(recargas.size(), 2);
        // The panel starts in the current folder each time.
        QCOMPARE(vista.inicios, (QStringList {porDefecto, porDefecto, elegida}));
    }

    // Three clicks turn the switch on, off and on. Only turning it on asks for a synchronisation,
    // so the count goes 1, 1, 2, and the library is not asked to reload.
    void guardarTodosSincronizaAlEncenderse()
    {
        AjustesGuardado vista;
        QSignalSpy sincronizaciones(&vista, &AjustesGuardado::sincronizacionPedida);
        QSignalSpy recargas(&vista, &AjustesGuardado::recargaPedida);
        auto *interruptor = hijo<QCheckBox>(vista, "guardarTodos");

        interruptor->click();
        QCOMPARE(ajuste("guardarTavorlineEnMac"), QVariant(true));
        QCOMPARE(sincronizaciones.size(), 1);
        interruptor->click();
        QCOMPARE(ajuste("guardarTavorlineEnMac").toBool(), false);
        QCOMPARE(sincronizaciones.size(), 1);
        interruptor->click();
        QCOMPARE(ajuste("guardarTavorlineEnMac").toBool(), true);
        QCOMPARE(sincronizaciones.size(), 2);
        QCOMPARE(recargas.size(), 0);
    }

    // The minimum width measured with the two-character path "/g" is the reference. The long path
    // has 8 + 200 + 4 = 212 characters and must give the same minimum width.
    void unaRutaLargaNoEnsanchaLaVista()
    {
        QSettings().setValue(QStringLiteral("carpetaLocal"), QStringLiteral("/g"));
        const int anchoMinimo = AjustesGuardado().minimumSizeHint().width();

        const QString larga
            = QStringLiteral("/inicio/") + QString(200, u'x') + QStringLiteral("/fin");
        QSettings().setValue(QStringLiteral("carpetaLocal"), larga);
        AjustesGuardado vista;
        QCOMPARE(vista.minimumSizeHint().width(), anchoMinimo);
        // Narrowed to that minimum, the view leaves the path less room than its full text needs.
        vista.resize(anchoMinimo, vista.sizeHint().height());
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        // Shown on one line, shortened to the room it has; the whole path stays at hand.
        QWidget *ruta = hijo<QWidget>(vista, "rutaCarpeta");
        // The width is meaningful only after the window is exposed and laid out. Being narrower
        // than the full text proves that the path cannot be shown whole.
        QVERIFY(ruta->width() < ruta->fontMetrics().horizontalAdvance(larga));
        QCOMPARE(rutaMostrada(vista), larga);
    }
};

// The class is declared in a .cpp with Q_OBJECT, so the generated .moc has to be included at the
// end, after its definition.
REGISTRAR_PRUEBA(tst_AjustesGuardado)
#include "tst_AjustesGuardado.moc"
