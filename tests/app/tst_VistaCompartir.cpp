#include "notas/VistaCompartir.h"

#include "EntornoSesion.h"
#include "Modales.h"

#include "RegistroPruebas.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using E = EntornoSesion;

namespace {

// The sheet as the editor window hosts it: the view inside a dialog of its own.
struct Hoja
{
    QDialog dialogo;
    VistaCompartir *vista = nullptr;

    explicit Hoja(SesionGuion &sesion)
    {
        auto *marco = new QVBoxLayout(&dialogo);
        vista = new VistaCompartir(sesion, &dialogo);
        marco->addWidget(vista);
        dialogo.show();
    }

    QFrame *fila(const QString &id) const
    {
        return vista->findChild<QFrame *>(QStringLiteral("fila-") + id);
    }
    QList<QFrame *> filas() const
    {
        QList<QFrame *> lista;
        for (QFrame *marco : vista->findChildren<QFrame *>()) {
            if (marco->objectName().startsWith(u"fila-"))
                lista.append(marco);
        }
        return lista;
    }
    bool cargada() const { return !filas().isEmpty(); }
};

QString textoDe(const QWidget *padre, const char *nombre)
{
    const auto *etiqueta = padre->findChild<QLabel *>(QLatin1String(nombre));
    return etiqueta ? etiqueta->text() : QString();
}

} // namespace

// The sharing sheet over a cloud script on the stand-in service: what a collaborator and the
// owner see, and each change the owner makes.
class tst_VistaCompartir : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    QString m_codigo;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_VistaCompartir").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "editor"}}},
             {"invitaciones",
              QJsonArray {QJsonObject {{"correo", "carla@t.test"}, {"rol", "lector"}}}}});
    }

    void colorDelAvatar_data()
    {
        QTest::addColumn<QJsonValue>("userId");
        QTest::addColumn<QString>("color");
        QTest::newRow("-7") << QJsonValue(-7) << "#65a30d";
        QTest::newRow("17") << QJsonValue(17) << "#65a30d";
        QTest::newRow("0") << QJsonValue(0) << "#2563eb";
        QTest::newRow("sin id") << QJsonValue() << "#2563eb";
        QTest::newRow("3") << QJsonValue(3) << "#9333ea";
    }

    // The palette's entry at |userId| mod 10; a pending invitation without an id takes the first.
    void colorDelAvatar()
    {
        QFETCH(QJsonValue, userId);
        QFETCH(QString, color);
        ClienteAPI::Colaborador colaborador;
        if (!userId.isNull())
            colaborador.userId = userId.toInteger();
        QCOMPARE(VistaCompartir::colorAvatar(colaborador).name(), color);
    }

    // A collaborator sees the list and "Listo" only; each row names its role, and a key outside
    // the table shows as itself.
    void unColaboradorSoloVeLaLista()
    {
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto sesion = E::abrir(m_codigo);
        QCOMPARE(sesion->rol(), u"editor");
        const bool compartido = sesion->compartido();
        Hoja hoja(*sesion);
        QTRY_VERIFY(hoja.cargada());

        QVERIFY(!hoja.vista->findChild<QLineEdit *>());
        QVERIFY(!hoja.vista->findChild<QComboBox *>());
        QStringList botones;
        for (const QPushButton *boton : hoja.vista->findChildren<QPushButton *>())
            botones.append(boton->text());
        QCOMPARE(botones, QStringList({"Listo"}));
        QCOMPARE(textoDe(hoja.fila("u" + QString::number(m_entorno.ana.id)), "rol"),
                 u"propietario");
        QCOMPARE(textoDe(hoja.fila("u" + QString::number(m_entorno.beto.id)), "rol"), u"Editor");
        const QString invitacion = hoja.filas().last()->objectName();
        QVERIFY(invitacion.startsWith(u"fila-i"));
        QCOMPARE(textoDe(hoja.vista->findChild<QFrame *>(invitacion), "rol"), u"Lector");
        // Only the owner's sheet keeps the shared flag.
        QCOMPARE(sesion->compartido(), compartido);
    }

    // For the owner: a picker per row but their own, which names its role and has nothing to
    // change or remove; "Hacer dueño…" only for members, "Reenviar" and "Cancelar" for the
    // invitation.
    void elDuenoVeLosControles()
    {
        auto sesion = E::abrir(m_codigo);
        QCOMPARE(sesion->rol(), u"propietario");
        Hoja hoja(*sesion);
        QTRY_VERIFY(hoja.cargada());

        QFrame *propia = hoja.fila("u" + QString::number(m_entorno.ana.id));
        QVERIFY(!propia->findChild<QComboBox *>("rol"));
        QVERIFY(!propia->findChild<QPushButton *>("quitar"));
        QCOMPARE(textoDe(propia, "rol"), u"propietario");
        auto *beto
            = hoja.fila("u" + QString::number(m_entorno.beto.id))->findChild<QComboBox *>("rol");
        QCOMPARE(beto->currentText(), u"Editor");
        QCOMPARE(beto->count(), 4);
        QCOMPARE(beto->itemText(3), u"Hacer dueño…");
        QFrame *invitacion = hoja.filas().last();
        QCOMPARE(invitacion->findChild<QComboBox *>("rol")->count(), 3);
        QCOMPARE(invitacion->findChild<QPushButton *>("quitar")->text(), u"Cancelar");
        QVERIFY(invitacion->findChild<QPushButton *>("reenviar"));
        QCOMPARE(hoja.fila("u" + QString::number(m_entorno.beto.id))
                     ->findChild<QPushButton *>("quitar")
                     ->text(),
                 u"Quitar");
    }

    // Return in the address invites: the reply's list replaces the shown one, its notice shows
    // in orange, and the field empties; the sheet stays open.
    void invitarConRetorno()
    {
        auto sesion = E::abrir(m_codigo);
        Hoja hoja(*sesion);
        QTRY_VERIFY(hoja.cargada());
        auto *correo = hoja.vista->findChild<QLineEdit *>("correo");
        auto *invitar = hoja.vista->findChild<QPushButton *>("invitar");
        QVERIFY(!invitar->isEnabled());
        QTest::keyClicks(correo, " \t ");
        QVERIFY(!invitar->isEnabled());
        correo->clear();
        QTest::keyClicks(correo, "dana@t.test ");
        QVERIFY(invitar->isEnabled());
        const qsizetype antes = hoja.filas().size();
        QTest::keyClick(correo, Qt::Key_Return);

        auto *aviso = hoja.vista->findChild<QLabel *>("aviso");
        QTRY_VERIFY(aviso->isVisible());
        QCOMPARE(aviso->text(), u"Se envió una invitación a dana@t.test.");
        QVERIFY(aviso->styleSheet().contains(u"#ea580c"));
        QTRY_COMPARE(hoja.filas().size(), antes + 1);
        QCOMPARE(correo->text(), QString());
        QVERIFY(hoja.dialogo.isVisible());
        // Every row shows, the new one too: the list grew with them.
        auto *lista = hoja.vista->findChild<QScrollArea *>("lista");
        const auto todasALaVista = [&] {
            const QList<QFrame *> filas = hoja.filas();
            return std::all_of(filas.cbegin(), filas.cend(), [lista](const QFrame *fila) {
                return fila->isVisible() && fila->height() > 0
                    && fila->geometry().bottom() < lista->viewport()->height();
            });
        };
        QTRY_VERIFY(todasALaVista());
        QVERIFY(lista->viewport()->height() >= lista->widget()->sizeHint().height());
        const QJsonArray invitaciones = m_entorno.servicio.gancho("GET", E::ruta(m_codigo))
                                            .toObject()
                                            .value("invitaciones")
                                            .toArray();
        QCOMPARE(invitaciones.last().toObject().value("correo").toString(), u"dana@t.test");
    }

    // Removing the last member who is not an invitation makes the script unshared for its owner.
    void quitarAlUltimoMiembroDejaDeCompartir()
    {
        auto sesion = E::abrir(m_codigo);
        Hoja hoja(*sesion);
        QTRY_VERIFY(hoja.cargada());
        QVERIFY(sesion->compartido());
        const QString beto = "u" + QString::number(m_entorno.beto.id);
        QTest::mouseClick(hoja.fila(beto)->findChild<QPushButton *>("quitar"), Qt::LeftButton);
        QTRY_VERIFY(!sesion->compartido());
        QTRY_VERIFY(!hoja.fila(beto));
    }

    // The avatars of members whose ids are -7 and 17 both take the palette's eighth colour.
    void avataresDeLaLista()
    {
        const auto menos7 = m_entorno.servicio.crearUsuario({{"id", -7}, {"nombre", "Eva Ruiz"}});
        const auto diecisiete = m_entorno.servicio.crearUsuario({{"id", 17}, {"nombre", "Fer"}});
        for (const auto &usuario : {menos7, diecisiete})
            m_entorno.servicio.gancho("POST", E::ruta(m_codigo, "/roles"),
                                      QJsonObject {{"usuario", usuario.id}, {"rol", "lector"}});
        auto sesion = E::abrir(m_codigo);
        Hoja hoja(*sesion);
        QTRY_VERIFY(hoja.cargada());
        for (const char *id : {"u-7", "u17"}) {
            QWidget *avatar = hoja.fila(QLatin1String(id))->findChild<QWidget *>("avatar");
            QCOMPARE(avatar->property("relleno").value<QColor>().name(), u"#65a30d");
        }
        QCOMPARE(hoja.fila("u-7")->findChild<QWidget *>("avatar")->property("iniciales").toString(),
                 u"ER");
    }

    // "Hacer dueño" closes the sheet at once; a transfer the service refuses reaches the
    // session's notice, which the editor window shows.
    void hacerDuenoCierraYUnRechazoLlegaAlAviso()
    {
        auto sesion = E::abrir(m_codigo);
        auto hoja = std::make_unique<Hoja>(*sesion);
        QTRY_VERIFY(hoja->cargada());
        // Beto loses his access behind the sheet's back: the service will refuse him.
        m_entorno.servicio.gancho(
            "POST", E::ruta(m_codigo, "/roles"),
            QJsonObject {{"usuario", m_entorno.beto.id}, {"rol", QJsonValue()}});
        auto *selector
            = hoja->fila("u" + QString::number(m_entorno.beto.id))->findChild<QComboBox *>("rol");
        selector->setFocus();
        Modales modales({Modales::pulsar(QStringLiteral("Hacer dueño"))});
        QTest::keyClick(selector, Qt::Key_End);

        QCOMPARE(modales.vistos(), QStringList({"alerta: ¿Hacer a Beto dueño de este proyecto?"}));
        QVERIFY(!hoja->dialogo.isVisible());
        hoja.reset();
        QTRY_VERIFY(sesion->aviso().has_value());
        QVERIFY(
            sesion->aviso()->contains(u"Solo se puede transferir a alguien que ya tiene acceso."));
        QCOMPARE(m_entorno.servicio.peticiones(E::ruta(m_codigo, "/transferir"), "POST").size(), 1);
    }

    // A confirmed transfer to a member makes that member the owner on the service.
    void hacerDuenoTransfiere()
    {
        auto sesion = E::abrir(m_codigo);
        Hoja hoja(*sesion);
        QTRY_VERIFY(hoja.cargada());
        auto *selector
            = hoja.fila("u" + QString::number(m_entorno.beto.id))->findChild<QComboBox *>("rol");
        selector->setFocus();
        Modales modales({Modales::pulsar(QStringLiteral("Hacer dueño"))});
        QTest::keyClick(selector, Qt::Key_End);
        QVERIFY(!hoja.dialogo.isVisible());
        QTRY_COMPARE(m_entorno.servicio.gancho("GET", E::ruta(m_codigo))
                         .toObject()
                         .value("dueno")
                         .toInteger(),
                     m_entorno.beto.id);
        QVERIFY(!sesion->aviso());
        // The picker never showed the choice itself.
        QCOMPARE(selector->currentText(), u"Editor");
    }
};

REGISTRAR_PRUEBA(tst_VistaCompartir)
#include "tst_VistaCompartir.moc"
