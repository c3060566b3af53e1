#include "UsoApp.h"

#include "comun/Idioma.h"
#include "comun/Numeros.h"
#include "comun/TemporizadorContinuo.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

namespace {

// The build number the build itself declares, when it declares one.
std::optional<QString> textoBuild()
{
#ifdef DRAVELIN_BUILD
    return QStringLiteral(DRAVELIN_BUILD);
#else
    return std::nullopt;
#endif
}

// One running report loop. A report runs to its end even when the loop is cancelled meanwhile;
// the cancelled loop then sends nothing more.
class BucleUso : public QObject
{
public:
    BucleUso(std::chrono::milliseconds espera, QObject *parent)
        : QObject(parent)
        , m_espera(espera)
        , m_reloj(new TemporizadorContinuo(this))
    {
        connect(m_reloj, &TemporizadorContinuo::vencido, this, &BucleUso::turno);
        QTimer::singleShot(0, this, &BucleUso::turno);
    }

    void cancelar()
    {
        m_cancelado = true;
        m_reloj->detener();
    }

private:
    void turno()
    {
        if (m_cancelado)
            return;
        QCoro::connect(UsoApp::avisar(), this, [this] {
            if (!m_cancelado)
                m_reloj->iniciar(m_espera);
        });
    }

    std::chrono::milliseconds m_espera;
    TemporizadorContinuo *m_reloj;
    bool m_cancelado = false;
};

QPointer<BucleUso> &tarea()
{
    static QPointer<BucleUso> tarea;
    return tarea;
}

} // namespace

namespace UsoApp {

void iniciar(std::chrono::milliseconds espera)
{
    detener();
    tarea() = new BucleUso(espera, QCoreApplication::instance());
}

void detener()
{
    if (BucleUso *bucle = tarea()) {
        bucle->cancelar();
        bucle->deleteLater();
    }
    tarea() = nullptr;
}

QCoro::Task<> avisar()
{
    const Cuenta &cuenta = Cuenta::shared();
    return avisar(cuenta.servidor(), cuenta.token());
}

QCoro::Task<> avisar(QUrl servidor, std::optional<QString> token)
{
    const ClienteAPI cliente(std::move(servidor), std::move(token));
    try {
        co_await cliente.avisarUso(instalacion(), version(), build(textoBuild()), sistema(),
                                   Idioma::actual());
    } catch (const std::exception &) {
        // A lost report is not worth a word: the next one goes out at the next occasion.
    }
}

QString instalacion()
{
    QSettings ajustes;
    const QString guardada = ajustes.value(QStringLiteral("instalacion")).toString();
    if (!guardada.isEmpty())
        return guardada;
    const QString nueva = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    ajustes.setValue(QStringLiteral("instalacion"), nueva);
    return nueva;
}

QString version()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0") : version;
}

std::optional<qint64> build(const std::optional<QString> &texto)
{
    if (!texto)
        return std::nullopt;
    return Numeros::entero(*texto);
}

QString sistema()
{
    QString nombre = QSysInfo::kernelType();
    nombre = nombre.left(1).toUpper() + nombre.mid(1);
    const QStringList partes = QSysInfo::kernelVersion().split(u'.');
    const QString mayor = partes.value(0);
    // "6.1.0-18-amd64": the minor part ends where the digits do.
    QString menor;
    for (const QChar c : partes.value(1)) {
        if (!c.isDigit())
            break;
        menor += c;
    }
    return nombre + u' ' + mayor + u'.' + (menor.isEmpty() ? QStringLiteral("0") : menor);
}

} // namespace UsoApp
