// The local folders of the home's sidebar: the folder menu, new folders, renaming and deleting
// with the chosen folder following, and scripts dropped onto a folder, including drops from other
// programs that name files the library does not hold.
#include "inicio/Inicio.h"

#include "AlertasPrueba.h"
#include "EntornoSesion.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "inicio/AjustesInicio.h"
#include "inicio/BarraInicio.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the name prompt showed, once answered.
struct Pedido
{
    // Stays false until a prompt with a text field has appeared, so tests wait on it before they
    // trust the other fields.
    bool mostrado = false;
    QString titulo;
    // Read before anything is typed, so it is the name the prompt proposed, not the answer.
    QString valor;
    // The home's header while the prompt was up.
    QString cabecera;
};

// Answers the next name prompt: types `nombre` and accepts, or cancels when there is none.
std::shared_ptr<Pedido> responderNombre(QWidget *inicio, const std::optional<QString> &nombre)
{
    // The callback runs after this function has returned, so it holds the record by shared
    // pointer: the caller gets it still blank and sees it fill in later. Tests call this before
    // triggering the menu entry, so the answer is ready when the prompt comes up.
    auto pedido = std::make_shared<Pedido>();
    AlertasPrueba::alAparecer([pedido, nombre, inicio](QWidget *modal) {
        auto *dialogo = qobject_cast<QDialog *>(modal);
        auto *campo = dialogo ? dialogo->findChild<QLineEdit *>() : nullptr;
        // A message box, or a modal without a line edit, is not the name prompt: it is left
        // unanswered and the record untouched.
        if (!campo || qobject_cast<QMessageBox *>(modal))
            return false;
        pedido->mostrado = true;
        pedido->titulo = dialogo->findChild<QLabel *>()->text();
        pedido->valor = campo->text();
        // The home may hold more than one label called "titulo"; hidden ones are skipped, since
        // their text is not what the user sees.
        for (auto *titulo : inicio->findChildren<QLabel *>(u"titulo"_s))
            if (titulo->isVisibleTo(inicio))
                pedido->cabecera = titulo->text();
        // An empty string still counts as an answer: the field is cleared and accepted. Only a
        // missing optional cancels.
        if (nombre) {
            campo->clear();
            QTest::keyClicks(campo, *nombre);
        }
        const QString boton = nombre ? u"Aceptar"_s : u"Cancelar"_s;
        for (QPushButton *candidato : dialogo->findChildren<QPushButton *>())
            if (candidato->text() == boton)
                candidato->click();
        return true;
    });
    return pedido;
}

// Separators become "—" so that one list comparison checks their position along with the texts and
// order of the entries.
QStringList textosDeMenu(QMenu *menu)
{
    QStringList lista;
    for (QAction *accion : menu->actions())
        lista.append(accion->isSeparator() ? u"—"_s : accion->text());
    return lista;
}

} // namespace

class tst_InicioCarpetas : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Call it once the folders and scripts are on disk and loaded. A wait that runs out only
    // warns, because QVERIFY's bare `return` does not fit a function that returns a value; the
    // test goes on with the home as it is.
    std::unique_ptr<Inicio> mostrar()
    {
        auto inicio = std::make_unique<Inicio>();
        inicio->resize(1180, 820);
        inicio->show();
        if (!QTest::qWaitForWindowExposed(inicio.get()))
            qWarning("la ventana no se mostró");
        if (!QTest::qWaitFor([] { return Biblioteca::shared().cargado(); }, 10000))
            qWarning("la biblioteca no cargó");
        // The first reloads of the shown home end before anything is measured.
        if (!QTest::qWaitFor([] { return !Biblioteca::shared().cargando(); }, 10000))
            qWarning("la biblioteca sigue cargando");
        QTest::qWait(100);
        inicio->redibujar();
        return inicio;
    }

    static QString raiz() { return GuardadoLocal::carpeta(); }

    // mkpath also creates the parents, so "a/b" alone gives both "a" and "a/b". The load at the
    // end makes the library know the folders before a home is shown.
    static void carpetas(const QStringList &rutas)
    {
        for (const QString &ruta : rutas)
            QDir().mkpath(raiz() + u'/' + ruta);
        Tareas::esperar(Biblioteca::shared().cargar());
    }

    // An empty `carpeta` stands for the row of the macGuiones section, which lets menuDe() and the
    // other helpers address the top level too.
    static QModelIndex fila(Inicio &inicio, const QString &carpeta)
    {
        return inicio.m_barra->indice(carpeta.isEmpty()
                                          ? DestinoBarra::deSeccion(SeccionInicio::macGuiones)
                                          : DestinoBarra::deCarpeta(carpeta));
    }

    // A right-click on the row, as the platform delivers it.
    static QMenu *menuDe(Inicio &inicio, const QString &carpeta)
    {
        BarraInicio *barra = inicio.m_barra;
        // visualRect() gives viewport coordinates, so the event goes to the viewport and not to
        // the bar itself.
        const QPoint punto = barra->visualRect(fila(inicio, carpeta)).center();
        QContextMenuEvent evento(QContextMenuEvent::Mouse, punto,
                                 barra->viewport()->mapToGlobal(punto));
        QApplication::sendEvent(barra->viewport(), &evento);
        // Found by object name, so an earlier menu that is still alive could be returned instead.
        // Null when there is none.
        return inicio.findChild<QMenu *>(u"menuCarpeta"_s);
    }

    // `menu` must not be null, and `texto` must match the whole entry, "…" included. QFAIL only
    // leaves this helper: the calling test is marked as failed but keeps running.
    static void elegir(QMenu *menu, const QString &texto)
    {
        for (QAction *accion : menu->actions())
            if (accion->text() == texto) {
                accion->trigger();
                // trigger() runs the action without closing the menu, as a real click would.
                menu->close();
                return;
            }
        QFAIL(qPrintable(u"no hay «%1»"_s.arg(texto)));
    }

    // Drags `texto` over the row of `carpeta` and drops it there, as the platform delivers a
    // drop; whether the row took the drag while it moved, and whether it took the drop.
    struct Arrastre
    {
        bool resaltada = false;
        bool aceptadoAlMover = false;
        bool aceptadoAlSoltar = false;
    };
    // The three events are sent synchronously and the mime data lives in this frame, so whatever a
    // handler needs after the drop it must have copied by then.
    static Arrastre soltar(Inicio &inicio, const QString &carpeta, const QString &texto)
    {
        BarraInicio *barra = inicio.m_barra;
        QWidget *destino = barra->viewport();
        const QModelIndex indice = fila(inicio, carpeta);
        const QPointF punto = barra->visualRect(indice).center();
        QMimeData datos;
        datos.setText(texto);
        Arrastre arrastre;
        QDragEnterEvent entrar(punto.toPoint(), Qt::MoveAction | Qt::CopyAction, &datos,
                               Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(destino, &entrar);
        QDragMoveEvent mover(punto.toPoint(), Qt::MoveAction | Qt::CopyAction, &datos,
                             Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(destino, &mover);
        arrastre.aceptadoAlMover = mover.isAccepted();
        // Read between the move and the drop, because a finished drop clears the highlight.
        arrastre.resaltada = barra->m_resaltada == QPersistentModelIndex(indice);
        QDropEvent soltar(punto, Qt::MoveAction | Qt::CopyAction, &datos, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(destino, &soltar);
        arrastre.aceptadoAlSoltar = soltar.isAccepted();
        return arrastre;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The desktop's Trash is the one of this home's data folder.
        qputenv("HOME", QFile::encodeName(m_entorno.ajustes.path()));
        QVERIFY2(m_entorno.iniciar(u"tst_InicioCarpetas"_s).isEmpty(), "entorno");
        QVERIFY(QDir().mkpath(m_entorno.ajustes.filePath(u"datos"_s)));
    }

    void init()
    {
        // The chosen folder is kept in the settings as well as in the home, so each test starts
        // without the stored keys of the one before.
        m_entorno.reiniciar();
        for (const char *clave :
             {"recientes", "fijados", "postersLocales", "seccionInicio", "carpetaMac", "barraMac"})
            QSettings().remove(QLatin1String(clave));
        AjustesInicio::ponerBienvenidaVista(true);
        // The drop tests count reloads exactly (two, or none), and one started by the timer would
        // spoil the count.
        Inicio::s_intervaloRecarga = std::chrono::hours(1);
        // The library is a single object shared by the whole suite, so an error set during one
        // test would still be there in the next.
        Biblioteca::shared().setError(std::nullopt);
    }

    // Runs after a failed check too. The test's home has already been destroyed with its child
    // widgets; this closes alerts and menus that remain as windows of their own.
    void cleanup()
    {
        for (QWidget *ventana : QApplication::topLevelWidgets()) {
            if (auto *alerta = qobject_cast<QMessageBox *>(ventana))
                alerta->close();
            if (auto *menu = qobject_cast<QMenu *>(ventana))
                menu->close();
        }
    }

    void elMenuDeGuionesSoloCreaYElDeUnaCarpetaTieneLasTres()
    {
        carpetas({u"a"_s});
        auto inicio = mostrar();
        QMenu *raizMenu = menuDe(*inicio, QString());
        QVERIFY(raizMenu);
        QCOMPARE(textosDeMenu(raizMenu), QStringList {u"Nueva carpeta"_s});
        raizMenu->close();
        // The closed menu may be deleted a little later. Until then menuDe() could find it by name
        // and compare the wrong entries.
        QTRY_VERIFY(!inicio->findChild<QMenu *>(u"menuCarpeta"_s));

        QMenu *deCarpeta = menuDe(*inicio, u"a"_s);
        QVERIFY(deCarpeta);
        // The extra parentheses keep the commas of the list from being read as separate macro
        // arguments.
        QCOMPARE(
            textosDeMenu(deCarpeta),
            (QStringList {u"Nueva carpeta"_s, u"Renombrar…"_s, u"—"_s, u"Eliminar carpeta…"_s}));
        deCarpeta->close();
    }

    void nuevaCarpetaLaEligeYPideSuNombre()
    {
        carpetas({u"a"_s});
        auto inicio = mostrar();
        auto pedido = responderNombre(inicio.get(), std::nullopt);
        // The new folder goes inside the one whose menu was used: from "a" comes "a/Nueva
        // carpeta".
        elegir(menuDe(*inicio, u"a"_s), u"Nueva carpeta"_s);
        QTRY_VERIFY(pedido->mostrado);
        QCOMPARE(pedido->titulo, u"Nombre de la carpeta"_s);
        QCOMPARE(pedido->valor, u"Nueva carpeta"_s);
        // Chosen before the prompt came up: the header already names it.
        QCOMPARE(pedido->cabecera, u"Nueva carpeta"_s);
        QCOMPARE(inicio->m_carpetaMac, u"a/Nueva carpeta"_s);
        QCOMPARE(AjustesInicio::carpetaMac(), u"a/Nueva carpeta"_s);
        // "Cancelar" keeps the name the library chose.
        QTest::qWait(50);
        // The folder exists before its name is asked, so cancelling the prompt does not undo its
        // creation.
        QVERIFY(QFileInfo(raiz() + u"/a/Nueva carpeta"_s).isDir());
        QCOMPARE(inicio->m_carpetaMac, u"a/Nueva carpeta"_s);
    }

    // Every row renames "a" to "c". A choice of "a" becomes "c", and "a/b" becomes "c/b" because
    // it lies under "a/". "ab" shares only the first letter and must stay; replacing a bare prefix
    // would turn it into "cb".
    void renombrarLlevaConsigoLaEleccion_data()
    {
        QTest::addColumn<QString>("elegida");
        QTest::addColumn<QString>("despues");
        QTest::newRow("la misma carpeta") << u"a"_s << u"c"_s;
        QTest::newRow("una carpeta dentro") << u"a/b"_s << u"c/b"_s;
        QTest::newRow("una hermana que empieza igual") << u"ab"_s << u"ab"_s;
    }
    void renombrarLlevaConsigoLaEleccion()
    {
        QFETCH(QString, elegida);
        QFETCH(QString, despues);
        carpetas({u"a/b"_s, u"ab"_s});
        auto inicio = mostrar();
        inicio->setDestino(DestinoBarra::deCarpeta(elegida));
        inicio->redibujar();
        auto pedido = responderNombre(inicio.get(), u"c"_s);
        // The menu is opened on "a" whatever folder is chosen, so in two of the rows the renamed
        // folder is not the chosen one.
        elegir(menuDe(*inicio, u"a"_s), u"Renombrar…"_s);
        QTRY_VERIFY(pedido->mostrado);
        QCOMPARE(pedido->valor, u"a"_s);
        QTRY_VERIFY(QFileInfo(raiz() + u"/c/b"_s).isDir());
        QTRY_COMPARE(inicio->m_carpetaMac, despues);
        // Lets later events run and redraws, to check that the moved choice holds and that the
        // bar's current row agrees with it.
        QTest::qWait(50);
        inicio->redibujar();
        QCOMPARE(inicio->m_carpetaMac, despues);
        QCOMPARE(inicio->m_barra->currentIndex().siblingAtColumn(0).data(BarraInicio::rolCarpeta),
                 QVariant(despues));
    }

    void unNombreInvalidoMuestraElErrorYDejaLaEleccion_data()
    {
        QTest::addColumn<QString>("nombre");
        // Passed on as a set optional holding an empty string, so the prompt is accepted with a
        // blank field, not cancelled.
        QTest::newRow("vacío") << QString();
        QTest::newRow("empieza con punto") << u".oculta"_s;
    }
    void unNombreInvalidoMuestraElErrorYDejaLaEleccion()
    {
        QFETCH(QString, nombre);
        carpetas({u"a/b"_s});
        auto inicio = mostrar();
        inicio->setDestino(DestinoBarra::deCarpeta(u"a/b"_s));
        auto pedido = responderNombre(inicio.get(), nombre);
        elegir(menuDe(*inicio, u"a"_s), u"Renombrar…"_s);
        QTRY_VERIFY(pedido->mostrado);
        // Local storage's own error, in the home's alert.
        QMessageBox *alerta = nullptr;
        // The assignment inside the condition keeps the alert found by the last try for the check
        // that follows.
        QTRY_VERIFY((alerta = inicio->findChild<QMessageBox *>(u"alertaInicio"_s)));
        QVERIFY(!alerta->text().isEmpty());
        QVERIFY(QFileInfo(raiz() + u"/a/b"_s).isDir());
        QCOMPARE(inicio->m_carpetaMac, u"a/b"_s);
    }

    void cancelarLaConfirmacionNoBorraNada()
    {
        carpetas({u"a"_s});
        auto inicio = mostrar();
        auto alerta = AlertasPrueba::responder(u"Cancelar"_s);
        elegir(menuDe(*inicio, u"a"_s), u"Eliminar carpeta…"_s);
        QTRY_VERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, u"¿Eliminar la carpeta «a»?"_s);
        QCOMPARE(alerta->informativo,
                 u"Sus guiones van a la papelera, donde puedes recuperarlos durante 30 días."_s);
        // A deletion might only happen once events run; checking at once could pass too early.
        QTest::qWait(50);
        QVERIFY(QFileInfo(raiz() + u"/a"_s).isDir());
    }

    // The choice falls back to the path before the last slash: "a/b" gives "a", while "a" has no
    // parent folder and gives the empty path, the section's own row.
    void eliminarLaCarpetaElegidaVuelveASuPadre_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<QString>("despues");
        QTest::newRow("dentro de otra") << u"a/b"_s << u"a"_s;
        QTest::newRow("de primer nivel") << u"a"_s << QString();
    }
    void eliminarLaCarpetaElegidaVuelveASuPadre()
    {
        QFETCH(QString, carpeta);
        QFETCH(QString, despues);
        carpetas({u"a/b"_s});
        const QString guion = GuardadoLocal::nuevo(carpeta, u"Adentro"_s);
        // The script was created after carpetas() had loaded the library, so it takes a second
        // load to be known.
        Tareas::esperar(Biblioteca::shared().cargar());
        auto inicio = mostrar();
        inicio->setDestino(DestinoBarra::deCarpeta(carpeta));
        auto alerta = AlertasPrueba::responder(u"Eliminar"_s);
        elegir(menuDe(*inicio, carpeta), u"Eliminar carpeta…"_s);
        QTRY_VERIFY(alerta->mostrada);
        QTRY_VERIFY(!QFileInfo::exists(raiz() + u'/' + carpeta));
        QTRY_COMPARE(inicio->m_carpetaMac, despues);
        QCOMPARE(inicio->m_seccion, SeccionInicio(SeccionInicio::macGuiones));
        // Its script waits in the local trash.
        QTRY_COMPARE(Biblioteca::shared().papeleraMac().size(), 1);
        // A local script's id is "archivo:" followed by its path; skipping those 8 characters
        // leaves the path.
        QVERIFY(!QFileInfo::exists(guion.mid(8)));
    }

    void soltarGuionesLocalesLosMueveUnoAUnoEIgnoraLosDeLaNube()
    {
        carpetas({u"a"_s});
        const QString uno = GuardadoLocal::nuevo(QString(), u"Uno"_s);
        const QString dos = GuardadoLocal::nuevo(QString(), u"Dos"_s);
        const QString nube = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        Tareas::esperar(Biblioteca::shared().cargar());
        auto inicio = mostrar();
        // Watching starts once the home has settled, so only loads caused by the drop are counted.
        // The service's requests are cleared for the same reason.
        QSignalSpy recargas(&Biblioteca::shared(), &Biblioteca::cargada);
        m_entorno.servicio.borrarPeticiones();

        // One id per line, with the cloud script in the middle: skipping it must not stop the
        // local one that follows.
        const Arrastre arrastre = soltar(*inicio, u"a"_s, QStringList {uno, nube, dos}.join(u'\n'));
        QVERIFY(arrastre.aceptadoAlMover);
        QVERIFY(arrastre.resaltada);
        QVERIFY(arrastre.aceptadoAlSoltar);
        QTRY_VERIFY(QFileInfo::exists(raiz() + u"/a/Uno.guion"_s));
        QTRY_VERIFY(QFileInfo::exists(raiz() + u"/a/Dos.guion"_s));
        // Three ids, two of them local: each move ends in its own load, which makes two. The count
        // is compared again after a pause to catch a late third, and each load asks the service
        // for its list once.
        QTRY_COMPARE(recargas.size(), 2);
        QTest::qWait(100);
        QCOMPARE(recargas.size(), 2);
        QCOMPARE(m_entorno.peticiones(u"guiones"_s, u"GET"_s), 2);
        // Nothing asked of the cloud script.
        QCOMPARE(m_entorno.servicio.peticiones(EntornoSesion::ruta(nube)).size(), 0);
        QVERIFY(!inicio->m_barra->m_resaltada.isValid());
    }

    void unaSoltadaSinGuionesDeLaBibliotecaSeRechaza_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("sólo de la nube") << u"nube"_s;
        QTest::newRow("un archivo fuera de la carpeta") << u"fuera"_s;
        QTest::newRow("un enlace hacia fuera") << u"enlace"_s;
        QTest::newRow("uno de la papelera local") << u"papelera"_s;
        QTest::newRow("texto cualquiera") << u"texto"_s;
    }
    void unaSoltadaSinGuionesDeLaBibliotecaSeRechaza()
    {
        QFETCH(QString, caso);
        carpetas({u"a"_s});
        QString texto;
        // Stays empty in the cases without a file on disk, which skips the last check.
        QString archivo;
        if (caso == u"nube") {
            texto = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        } else if (caso == u"fuera" || caso == u"enlace") {
            // It has the library's extension but lies outside its folder, so the extension alone
            // must not be enough.
            archivo = m_entorno.ajustes.filePath(u"Privado.guion"_s);
            QFile privado(archivo);
            QVERIFY(privado.open(QIODevice::WriteOnly));
            privado.write("{}");
            privado.close();
            texto = u"archivo:"_s + archivo;
            if (caso == u"enlace") {
                // The link's own path is inside the library's folder and only its target is
                // outside, so comparing the dropped path as text would let it through.
                const QString enlace = raiz() + u"/Enlace.guion"_s;
                QVERIFY(QFile::link(archivo, enlace));
                texto = u"archivo:"_s + enlace;
            }
        } else if (caso == u"papelera") {
            const QString id = GuardadoLocal::nuevo(QString(), u"Tirado"_s);
            GuardadoLocal::aLaPapelera(id.mid(8));
            // The local trash lies under the same root, so being below the root is not enough
            // either.
            archivo = raiz() + u"/.Papelera/Tirado.guion"_s;
            QVERIFY(QFileInfo::exists(archivo));
            texto = u"archivo:"_s + archivo;
        } else {
            texto = u"INT. CASA - NOCHE"_s;
        }
        auto inicio = mostrar();
        QSignalSpy recargas(&Biblioteca::shared(), &Biblioteca::cargada);

        const Arrastre arrastre = soltar(*inicio, u"a"_s, texto);
        QVERIFY(!arrastre.aceptadoAlMover);
        QVERIFY(!arrastre.resaltada);
        QVERIFY(!arrastre.aceptadoAlSoltar);
        QTest::qWait(100);
        QCOMPARE(recargas.size(), 0);
        // QDir::Files alone leaves out links whose target is missing; QDir::System lists them too,
        // so even a broken link moved into the folder would show.
        QVERIFY(QDir(raiz() + u"/a"_s).entryList(QDir::Files | QDir::System).isEmpty());
        if (!archivo.isEmpty())
            QVERIFY(QFileInfo::exists(archivo));
    }
};

REGISTRAR_PRUEBA(tst_InicioCarpetas)
#include "tst_InicioCarpetas.moc"
