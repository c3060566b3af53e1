#include "Escritorio.h"

#include "plataforma/Avisos.h"
#include "plataforma/SonidoSprint.h"
#include "plataforma/UbicacionMac.h"

#include "comun/GuardadoSeguro.h"
#include "comun/TemporizadorContinuo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroProcess>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace {

// How long the opener of a file may take to say whether a program took it. One that finds no
// program says so at once; one still running after this has handed the file to a viewer it keeps
// in the foreground, and would answer only when the user closes the viewer.
constexpr std::chrono::seconds esperaAbridorArchivo(5);

// Qt launches the desktop's opener and counts a launch as success, so an opener that finds no
// program ("xdg-open: no method available") goes unnoticed. The opener is run here instead and
// its exit status is the answer, for a browser and for a file alike; without one, Qt's own
// search is all there is. With a `tope`, an opener still running when it passes counts as having
// opened `url`; without one, the answer waits for the opener to end.
QCoro::Task<bool> abrirConElAbridor(QUrl url, std::optional<std::chrono::milliseconds> tope)
{
    // No QStringLiteral in a coroutine: g++ 12 rejects its array in the frame.
    const QString abridor = QStandardPaths::findExecutable(QString::fromLatin1("xdg-open"));
    if (abridor.isEmpty())
        co_return QDesktopServices::openUrl(url);
    // Owned by this frame while it waits: an opener still waiting when the application quits is
    // left running rather than killed with the program it started.
    auto proceso = std::make_unique<QProcess>();
    // The opener's complaints name the address, which is the user's alone.
    proceso->setStandardOutputFile(QProcess::nullDevice());
    proceso->setStandardErrorFile(QProcess::nullDevice());
    const QStringList argumentos(url.toString(QUrl::FullyEncoded));
    // Bound to a local: g++ 12 mishandles temporaries built inside a co_await expression.
    auto abridorEnMarcha = qCoro(*proceso);
    if (!co_await abridorEnMarcha.start(abridor, argumentos))
        co_return false;
    // QCoro reads a negative wait as none.
    co_await abridorEnMarcha.waitForFinished(tope.value_or(std::chrono::milliseconds(-1)));
    if (proceso->state() != QProcess::NotRunning) {
        // Destroying a QProcess kills its program, and the viewer with it when the opener has
        // become the viewer: the object goes only once the opener has ended by itself.
        QProcess *suelto = proceso.release();
        QObject::connect(suelto, &QProcess::finished, suelto, &QObject::deleteLater);
        co_return true;
    }
    co_return proceso->exitStatus() == QProcess::NormalExit && proceso->exitCode() == 0;
}

QWidget *ventanaDe(const Escritorio::Pedido &pedido)
{
    return pedido.padre ? pedido.padre : QApplication::activeWindow();
}

// The panel `pedido` describes, choosing as `modo` says.
std::unique_ptr<QFileDialog> panelDe(const Escritorio::Pedido &pedido, QFileDialog::FileMode modo,
                                     QFileDialog::AcceptMode aceptacion = QFileDialog::AcceptOpen)
{
    auto panel = std::make_unique<QFileDialog>(ventanaDe(pedido), pedido.titulo);
    panel->setObjectName(pedido.objeto);
    panel->setWindowModality(pedido.modalidad);
    panel->setAcceptMode(aceptacion);
    panel->setFileMode(modo);
    if (modo == QFileDialog::Directory)
        panel->setOption(QFileDialog::ShowDirsOnly);
    if (!pedido.filtro.isEmpty())
        panel->setNameFilter(pedido.filtro);
    if (pedido.filtroSinPatrones)
        panel->setOption(QFileDialog::HideNameFilterDetails);
    if (!pedido.sufijo.isEmpty())
        panel->setDefaultSuffix(pedido.sufijo);
    if (!pedido.carpeta.isEmpty())
        panel->setDirectory(pedido.carpeta);
    if (!pedido.nombre.isEmpty())
        panel->selectFile(pedido.nombre);
    return panel;
}

QStringList elegidos(QFileDialog &panel)
{
    if (panel.exec() != QDialog::Accepted)
        return {};
    return panel.selectedFiles();
}

std::optional<QString> elegido(QFileDialog &panel)
{
    const QStringList rutas = elegidos(panel);
    if (rutas.isEmpty())
        return std::nullopt;
    return rutas.constFirst();
}

QMessageBox::Icon iconoDe(Escritorio::Aviso::Icono icono)
{
    switch (icono) {
    case Escritorio::Aviso::Icono::informacion:
        return QMessageBox::Information;
    case Escritorio::Aviso::Icono::pregunta:
        return QMessageBox::Question;
    case Escritorio::Aviso::Icono::advertencia:
        return QMessageBox::Warning;
    case Escritorio::Aviso::Icono::critico:
        return QMessageBox::Critical;
    case Escritorio::Aviso::Icono::ninguno:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole papelDe(Escritorio::Aviso::Papel papel)
{
    switch (papel) {
    case Escritorio::Aviso::Papel::aceptar:
        return QMessageBox::AcceptRole;
    case Escritorio::Aviso::Papel::rechazar:
        return QMessageBox::RejectRole;
    case Escritorio::Aviso::Papel::destructivo:
        return QMessageBox::DestructiveRole;
    case Escritorio::Aviso::Papel::accion:
        break;
    }
    return QMessageBox::ActionRole;
}

// The message box `aviso` describes, not shown yet.
std::unique_ptr<QMessageBox> cajaDe(const Escritorio::Aviso &aviso)
{
    QWidget *padre = aviso.padre;
    if (!padre && !aviso.suelto)
        padre = QApplication::activeWindow();
    auto caja = std::make_unique<QMessageBox>(iconoDe(aviso.icono), aviso.titulo, aviso.texto,
                                              QMessageBox::NoButton, padre);
    caja->setObjectName(aviso.objeto);
    if (aviso.textoPlano)
        caja->setTextFormat(Qt::PlainText);
    if (!aviso.detalle.isEmpty())
        caja->setInformativeText(aviso.detalle);
    if (aviso.paletaDelPadre && padre)
        caja->setPalette(padre->palette());
    QList<QPushButton *> botones;
    for (const Escritorio::Aviso::Boton &boton : aviso.botones) {
        QPushButton *creado = caja->addButton(boton.titulo, papelDe(boton.papel));
        if (!boton.objeto.isEmpty())
            creado->setObjectName(boton.objeto);
        if (boton.rojo) {
            QPalette rojo = creado->palette();
            rojo.setColor(QPalette::ButtonText, Qt::red);
            creado->setPalette(rojo);
        }
        botones.append(creado);
    }
    if (aviso.predeterminado >= 0 && aviso.predeterminado < botones.size())
        caja->setDefaultButton(botones.at(aviso.predeterminado));
    if (aviso.escape >= 0 && aviso.escape < botones.size())
        caja->setEscapeButton(botones.at(aviso.escape));
    if (aviso.ancho == Escritorio::Aviso::Ancho::comodo) {
        Avisos::ensanchar(*caja);
    } else if (aviso.ancho == Escritorio::Aviso::Ancho::dobleTitulo) {
        if (auto *rejilla = qobject_cast<QGridLayout *>(caja->layout())) {
            QFont letraTitulo = caja->font();
            letraTitulo.setBold(true);
            const int ancho = QFontMetrics(letraTitulo).horizontalAdvance(caja->windowTitle()) * 2;
            rejilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                             rejilla->rowCount(), 0, 1, rejilla->columnCount());
        }
    }
    return caja;
}

// The index of the button that ended `caja`, -1 for none of its own.
int botonPulsado(const QMessageBox &caja)
{
    QList<QAbstractButton *> propios;
    for (QAbstractButton *boton : caja.buttons())
        if (caja.standardButton(boton) == QMessageBox::NoButton)
            propios.append(boton);
    return int(propios.indexOf(caja.clickedButton()));
}

// Sends on the keys typed at a notice that takes the keyboard from none, once the window manager
// has made it the active window all the same (as some do, later than it shows): each goes to
// where the window under it has its keyboard, as if typed there, and that window is made the
// active one again. Escape still closes the notice.
class TeclasAlDeDebajo : public QObject
{
public:
    TeclasAlDeDebajo(QWidget &aviso, QWidget &debajo)
        : QObject(&aviso)
        , m_aviso(&aviso)
        , m_debajo(&debajo)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *destino, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease)
            return false;
        const auto *widget = qobject_cast<QWidget *>(destino);
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (!widget || !m_aviso || !m_debajo || widget->window() != m_aviso
            || tecla->key() == Qt::Key_Escape)
            return false;
        QWidget *ventana = m_debajo->window();
        QWidget *receptor = ventana->focusWidget() ? ventana->focusWidget() : ventana;
        const std::unique_ptr<QKeyEvent> copia(tecla->clone());
        QCoreApplication::sendEvent(receptor, copia.get());
        if (m_debajo && QApplication::activeWindow() != m_debajo->window())
            m_debajo->window()->activateWindow();
        return true;
    }

private:
    QPointer<QWidget> m_aviso;
    QPointer<QWidget> m_debajo;
};

// The desktop itself: Qt's modal panels and alerts, and the programs the desktop has for a URL.
class EscritorioSistema final : public Escritorio
{
public:
    std::optional<QString> elegirArchivo(const Pedido &pedido) override
    {
        return elegido(*panelDe(pedido, QFileDialog::ExistingFile));
    }

    std::optional<QString> elegirCarpeta(const Pedido &pedido) override
    {
        return elegido(*panelDe(pedido, QFileDialog::Directory));
    }

    QStringList elegirArchivos(const Pedido &pedido) override
    {
        return elegidos(*panelDe(pedido, QFileDialog::ExistingFiles));
    }

    std::optional<QString> elegirDestino(const Pedido &pedido) override
    {
        return elegido(*panelDe(pedido, QFileDialog::AnyFile, QFileDialog::AcceptSave));
    }

    std::optional<QString> guardar(const QString &ruta, const QByteArray &bytes) override
    {
        return GuardadoSeguro::guardar(ruta, bytes);
    }

    bool abrir(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    // The sign-in window hears the browser's verdict however late it comes: nothing is held up
    // meanwhile, and a browser that fails after a while is still reported.
    QCoro::Task<bool> abrirNavegador(QUrl url) override
    {
        return abrirConElAbridor(url, std::nullopt);
    }

    QCoro::Task<bool> abrirArchivo(QString ruta) override
    {
        return abrirConElAbridor(QUrl::fromLocalFile(ruta), esperaAbridorArchivo);
    }

    void alertar(const QString &mensaje) override
    {
        QMessageBox aviso(QApplication::activeWindow());
        aviso.setIcon(QMessageBox::Warning);
        aviso.setText(mensaje);
        aviso.exec();
    }

    int avisar(const Aviso &aviso) override
    {
        const std::unique_ptr<QMessageBox> caja = cajaDe(aviso);
        caja->setWindowModality(aviso.modalidad);
        caja->exec();
        return botonPulsado(*caja);
    }

    QWidget *abrirAviso(const Aviso &aviso, AlCerrar alCerrar) override
    {
        QMessageBox *caja = cajaDe(aviso).release();
        caja->setAttribute(Qt::WA_DeleteOnClose);
        if (alCerrar) {
            // Told once: when it ends, or when its window takes it down first.
            auto pendiente = std::make_shared<AlCerrar>(std::move(alCerrar));
            QObject::connect(caja, &QMessageBox::finished, caja, [caja, pendiente] {
                if (const AlCerrar avisarFin = std::exchange(*pendiente, nullptr))
                    avisarFin(botonPulsado(*caja));
            });
            // Told from the event loop: a window that takes its alert down is itself still being
            // destroyed when the alert goes, and its owner must find it gone, not half-made.
            QObject::connect(caja, &QObject::destroyed, QCoreApplication::instance(), [pendiente] {
                QTimer::singleShot(0, QCoreApplication::instance(), [pendiente] {
                    if (const AlCerrar avisarFin = std::exchange(*pendiente, nullptr))
                        avisarFin(-1);
                });
            });
        }
        if (aviso.sinTeclado) {
            QWidget *debajo = QApplication::activeWindow();
            caja->setWindowModality(Qt::NonModal);
            caja->setAttribute(Qt::WA_ShowWithoutActivating);
            caja->show();
            // Some desktops make every new window the active one whatever it asks (the offscreen
            // one does, and window managers that ignore the request, some of them only later):
            // the keyboard goes back to the window it was in, and what reaches the notice
            // meanwhile goes on there. With no window active yet (one that has only just
            // appeared), that is the window the notice stands over.
            if (debajo && debajo != caja)
                debajo->activateWindow();
            if (!debajo || debajo == caja)
                debajo = caja->parentWidget() ? caja->parentWidget()->window() : nullptr;
            if (debajo)
                new TeclasAlDeDebajo(*caja, *debajo);
        } else if (aviso.modalidad == Qt::WindowModal) {
            caja->open();
        } else {
            caja->setWindowModality(aviso.modalidad);
            caja->show();
        }
        return caja;
    }

    void reescribirAviso(QWidget *aviso, const QString &texto) override
    {
        if (auto *caja = qobject_cast<QMessageBox *>(aviso))
            caja->setText(texto);
    }

    bool confirmar(const QString &titulo, const QString &mensaje, const QString &boton) override
    {
        return Avisos::confirmar(titulo, mensaje, boton);
    }

    std::optional<QString> pedirTexto(const QString &titulo, const QString &valor) override
    {
        return Avisos::pedir(titulo, valor);
    }

    int preguntar(const QString &mensaje, const QString &detalle,
                  const QStringList &botones) override
    {
        return Avisos::elegir(mensaje, detalle, botones);
    }

    bool elegirImpresora(QPrinter &impresora, QWidget *ventana) override
    {
        QPrintDialog dialogo(&impresora, ventana);
        dialogo.setWindowModality(ventana ? Qt::WindowModal : Qt::ApplicationModal);
        return dialogo.exec() == QDialog::Accepted;
    }

    QCoro::Task<std::optional<Ubicacion>> ubicacion(std::chrono::milliseconds tope) override
    {
        return UbicacionMac::actual(tope);
    }

    void sonar() override { SonidoSprint::sonar(); }

    QDateTime ahora() const override { return QDateTime::currentDateTime(); }

    std::unique_ptr<Temporizador> temporizador() override
    {
        return std::make_unique<TemporizadorContinuo>();
    }
};

// The replacement in effect; none for the system's. Read and written on the GUI thread only.
Escritorio *s_reemplazo = nullptr;

} // namespace

Escritorio::~Escritorio() = default;

Escritorio &Escritorio::actual()
{
    return s_reemplazo ? *s_reemplazo : sistema();
}

Escritorio &Escritorio::sistema()
{
    static EscritorioSistema sistema;
    return sistema;
}

QCoro::Task<int> Escritorio::esperarAviso(Aviso aviso)
{
    // Filled when the alert ends; the waiting frame resumes on a later turn of the event loop,
    // never inside the alert's own closing.
    struct Fin
    {
        std::optional<int> boton;
        std::coroutine_handle<> espera;
    };
    struct Espera
    {
        std::shared_ptr<Fin> fin;
        bool await_ready() const noexcept { return fin->boton.has_value(); }
        void await_suspend(std::coroutine_handle<> espera) { fin->espera = espera; }
        int await_resume() const noexcept { return *fin->boton; }
    };
    auto fin = std::make_shared<Fin>();
    abrirAviso(aviso, [fin](int boton) {
        fin->boton = boton;
        if (const std::coroutine_handle<> espera = fin->espera)
            QTimer::singleShot(0, QCoreApplication::instance(), [espera] { espera.resume(); });
    });
    // A named awaiter: g++ 12 destroys a temporary one twice.
    Espera espera {fin};
    co_return co_await espera;
}

Escritorio::Reemplazo::Reemplazo(Escritorio &otro)
    : m_puesto(&otro)
    , m_anterior(s_reemplazo)
{
    s_reemplazo = &otro;
}

Escritorio::Reemplazo::~Reemplazo()
{
    // Ended out of order, the one put back would be a replacement that no longer exists.
    if (s_reemplazo != m_puesto)
        qFatal("Escritorio::Reemplazo: a replacement ended before the one put in after it");
    s_reemplazo = m_anterior;
}
