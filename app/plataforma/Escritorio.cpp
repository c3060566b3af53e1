#include "Escritorio.h"

#include "plataforma/Avisos.h"
#include "plataforma/SonidoSprint.h"

#include "comun/GuardadoSeguro.h"
#include "comun/TemporizadorContinuo.h"

#include <QApplication>
#include <QCoroProcess>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {

// Qt launches the desktop's opener and counts a launch as success, so an opener that finds no
// program ("xdg-open: no method available") goes unnoticed. The opener is run here instead and
// its exit status is the answer, for a browser and for a file alike; without one, Qt's own
// search is all there is.
QCoro::Task<bool> abrirConElAbridor(QUrl url)
{
    // No QStringLiteral in a coroutine: g++ 12 rejects its array in the frame.
    const QString abridor = QStandardPaths::findExecutable(QString::fromLatin1("xdg-open"));
    if (abridor.isEmpty())
        co_return QDesktopServices::openUrl(url);
    // Owned by this frame: an opener still waiting when the application quits is left
    // running rather than killed with the browser it started.
    auto proceso = std::make_unique<QProcess>();
    // The opener's complaints name the address, which is the user's alone.
    proceso->setStandardOutputFile(QProcess::nullDevice());
    proceso->setStandardErrorFile(QProcess::nullDevice());
    const QStringList argumentos(url.toString(QUrl::FullyEncoded));
    // Bound to a local: g++ 12 mishandles temporaries built inside a co_await expression.
    auto abridorEnMarcha = qCoro(*proceso);
    if (!co_await abridorEnMarcha.start(abridor, argumentos))
        co_return false;
    co_await abridorEnMarcha.waitForFinished(-1);
    co_return proceso->exitStatus() == QProcess::NormalExit && proceso->exitCode() == 0;
}

QWidget *ventanaDe(const Escritorio::Pedido &pedido)
{
    return pedido.padre ? pedido.padre : QApplication::activeWindow();
}

// The desktop itself: Qt's modal panels and alerts, and the programs the desktop has for a URL.
class EscritorioSistema final : public Escritorio
{
public:
    std::optional<QString> elegirArchivo(const Pedido &pedido) override
    {
        const QString ruta = QFileDialog::getOpenFileName(ventanaDe(pedido), pedido.titulo,
                                                          QString(), pedido.filtro);
        if (ruta.isEmpty())
            return std::nullopt;
        return ruta;
    }

    QStringList elegirArchivos(const Pedido &pedido) override
    {
        return QFileDialog::getOpenFileNames(ventanaDe(pedido), pedido.titulo, QString(),
                                             pedido.filtro);
    }

    std::optional<QString> elegirDestino(const Pedido &pedido) override
    {
        QFileDialog dialogo(ventanaDe(pedido), pedido.titulo);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        dialogo.setNameFilter(pedido.filtro);
        dialogo.setDefaultSuffix(pedido.sufijo);
        dialogo.selectFile(pedido.nombre);
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return std::nullopt;
        return dialogo.selectedFiles().constFirst();
    }

    std::optional<QString> guardar(const QString &ruta, const QByteArray &bytes) override
    {
        return GuardadoSeguro::guardar(ruta, bytes);
    }

    bool abrir(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    QCoro::Task<bool> abrirNavegador(QUrl url) override { return abrirConElAbridor(url); }

    QCoro::Task<bool> abrirArchivo(QString ruta) override
    {
        return abrirConElAbridor(QUrl::fromLocalFile(ruta));
    }

    void alertar(const QString &mensaje) override
    {
        QMessageBox aviso(QApplication::activeWindow());
        aviso.setIcon(QMessageBox::Warning);
        aviso.setText(mensaje);
        aviso.exec();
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
    static EscritorioSistema sistema;
    return s_reemplazo ? *s_reemplazo : sistema;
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
