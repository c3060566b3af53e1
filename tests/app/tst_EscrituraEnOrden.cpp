#include "almacen/CopiaLocal.h"
#include "almacen/EscrituraEnOrden.h"

#include "LimiteTamano.h"
#include "RegistroPruebas.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const QString codigo = QStringLiteral("guion/uno");

// A copy whose state names its number, long enough that writing it takes many system calls.
CopiaLocal copiaNumero(int numero)
{
    CopiaLocal copia;
    copia.estado = QStringLiteral("estado-%1-").arg(numero) + QString(200'000, u'x');
    copia.pendientes = {QStringLiteral("pendiente-%1").arg(numero)};
    copia.guion = QByteArray("guion-") + QByteArray::number(numero);
    return copia;
}

// The number a copy read back names; -1 when it names none.
int numeroDe(const CopiaLocal &copia)
{
    const QStringList partes = copia.estado.split(u'-');
    if (partes.size() < 3 || partes.at(0) != u"estado")
        return -1;
    bool leido = false;
    const int numero = partes.at(1).toInt(&leido);
    if (!leido || copia != [&] {
            CopiaLocal esperada = copiaNumero(numero);
            esperada.codigo = codigo;
            return esperada;
        }())
        return -1;
    return numero;
}

EscrituraEnOrden::Escritura escrituraDe(const QString &carpeta, int numero)
{
    return [carpeta, numero] {
        return copiaNumero(numero).guardar(codigo, carpeta);
    };
}

// Holds the writer's thread inside a write until it is opened.
class Compuerta
{
public:
    void abrir()
    {
        {
            const std::lock_guard cerrojo(m_mutex);
            m_abierta = true;
        }
        m_cambio.notify_all();
    }
    void esperar()
    {
        std::unique_lock cerrojo(m_mutex);
        m_cambio.wait(cerrojo, [this] { return m_abierta; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cambio;
    bool m_abierta = false;
};

QStringList temporales(const QString &carpeta)
{
    return QDir(carpeta).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
}

} // namespace

// Files written on the writer's thread: whole, in order, and never older than the last write.
class tst_EscrituraEnOrden : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First of the suite, and the writer is used by the children alone: each one starts the
    // writer's thread of its own, which a process forked after the parent had started its one
    // would lack.
    void unaMuerteEnMedioDeUnaEscrituraDejaUnaCopiaEntera_data()
    {
        QTest::addColumn<int>("escritas");
        for (const int escritas : {0, 1, 2, 3, 5, 8, 13, 21})
            QTest::addRow("tras %d", escritas) << escritas;
    }

    // A child writes copies one after another through the writer's thread and says on a pipe
    // when each one has ended; it is killed the moment `escritas` of them have, so in the middle
    // of the next one, at a different point each row and run. The copy on disk is then one of
    // the states written, whole, and the next write sweeps away what the dead one left.
    void unaMuerteEnMedioDeUnaEscrituraDejaUnaCopiaEntera()
    {
        QFETCH(int, escritas);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString carpeta = dir.path();
        int tubo[2];
        QVERIFY(::pipe(tubo) == 0);

        const pid_t hijo = ::fork();
        QVERIFY(hijo >= 0);
        if (hijo == 0) {
            ::close(tubo[0]);
            const QString ruta = carpeta + u'/' + CopiaLocal::nombreArchivo(codigo);
            for (int numero = 0;; ++numero) {
                EscrituraEnOrden::encolar(ruta, escrituraDe(carpeta, numero)).waitForFinished();
                const char fin = 1;
                if (::write(tubo[1], &fin, 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(tubo[1]);
        int leidas = 0;
        char fin = 0;
        while (leidas < escritas && ::read(tubo[0], &fin, 1) == 1)
            ++leidas;
        ::kill(hijo, SIGKILL);
        int estado = 0;
        ::waitpid(hijo, &estado, 0);
        ::close(tubo[0]);
        QCOMPARE(leidas, escritas);
        QVERIFY(WIFSIGNALED(estado));

        const std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, carpeta);
        if (escritas == 0 && !copia) {
            // Killed before its first rename: no copy at all, never a part of one.
            QCOMPARE(QDir(carpeta).entryList({QStringLiteral("*.json")}, QDir::Files),
                     QStringList());
        } else {
            QVERIFY(copia);
            const int numero = numeroDe(*copia);
            // Never older than the last write the child saw end; a later one may have ended too
            // before the kill reached it.
            QVERIFY2(numero >= std::max(escritas - 1, 0),
                     qPrintable(QStringLiteral("copia %1 tras %2").arg(numero).arg(escritas)));
        }
        QVERIFY(temporales(carpeta).size() <= 1);
        // Written here, not through this process's writer: the rows after this one fork children
        // that must start their own.
        QCOMPARE(escrituraDe(carpeta, 100)(), std::nullopt);
        QCOMPARE(numeroDe(*CopiaLocal::leer(codigo, carpeta)), 100);
        QCOMPARE(temporales(carpeta), QStringList());
    }

    // While one write of the file is held on the writer's thread, many more are queued: they
    // wait their turn, the last one takes the place of the others, and the file ends as the last
    // state, whole, after the held one and never before it.
    void escriturasEncoladasMasDeprisaQueTerminanAcabanEnLaUltima()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString carpeta = dir.path();
        const QString ruta = carpeta + u'/' + CopiaLocal::nombreArchivo(codigo);
        Compuerta empezada;
        Compuerta compuerta;
        std::mutex mutex;
        QList<int> escritas;
        const auto anotada = [&](int numero) {
            return [&, numero, escribir = escrituraDe(carpeta, numero)] {
                if (numero == 0) {
                    empezada.abrir();
                    compuerta.esperar();
                }
                const std::optional<QString> fallo = escribir();
                const std::lock_guard cerrojo(mutex);
                escritas.append(numero);
                return fallo;
            };
        };

        QList<QFuture<std::optional<QString>>> futuros;
        futuros.append(EscrituraEnOrden::encolar(ruta, anotada(0)));
        empezada.esperar();
        for (int numero = 1; numero <= 50; ++numero)
            futuros.append(EscrituraEnOrden::encolar(ruta, anotada(numero)));
        // The main thread queued them all while the first was held.
        QVERIFY(!futuros.constFirst().isFinished());
        compuerta.abrir();
        EscrituraEnOrden::esperar(ruta);

        for (const QFuture<std::optional<QString>> &futuro : std::as_const(futuros)) {
            QVERIFY(futuro.isFinished());
            QCOMPARE(futuro.result(), std::nullopt);
        }
        const std::lock_guard cerrojo(mutex);
        QCOMPARE(escritas, QList<int>({0, 50}));
        QCOMPARE(numeroDe(*CopiaLocal::leer(codigo, carpeta)), 50);
        QCOMPARE(temporales(carpeta), QStringList());
    }

    // A write at once waits for the queued ones of its file, so an earlier state never lands on
    // top of it. It is asked for while the queued one is held: a thread opens the gate only once
    // the call is under way, and the write at once looks for itself whether the queued one ended.
    void unaEscrituraInmediataVaDetrasDeLasEncoladas()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString carpeta = dir.path();
        const QString ruta = carpeta + u'/' + CopiaLocal::nombreArchivo(codigo);
        Compuerta compuerta;
        const QFuture<std::optional<QString>> encolada
            = EscrituraEnOrden::encolar(ruta, [&, escribir = escrituraDe(carpeta, 1)] {
                  compuerta.esperar();
                  return escribir();
              });
        QVERIFY(!encolada.isFinished());
        std::thread abridor([&compuerta] { compuerta.abrir(); });
        std::optional<bool> encoladaTerminada;
        const std::optional<QString> fallo
            = EscrituraEnOrden::escribirYa(ruta, [&, escribir = escrituraDe(carpeta, 2)] {
                  encoladaTerminada = encolada.isFinished();
                  return escribir();
              });
        abridor.join();
        QCOMPARE(fallo, std::nullopt);
        QCOMPARE(encoladaTerminada, std::optional(true));
        QCOMPARE(numeroDe(*CopiaLocal::leer(codigo, carpeta)), 2);
    }

    // What a queued write holds (the state it writes, and whatever else it captured) goes as soon
    // as it has written, on the writer's thread, before anyone waiting for the write is let go:
    // a waiter may then free or change what those values point into.
    void loQueGuardaUnaEscrituraSeVaAntesDeSoltarASusEsperas()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString carpeta = dir.path();
        const QString ruta = carpeta + u'/' + CopiaLocal::nombreArchivo(codigo);
        std::mutex mutex;
        QFuture<std::optional<QString>> futuro;
        std::optional<bool> terminadaAlIrse;
        Compuerta ida;
        // Held by the write alone: it goes when the writer lets go of what the write captured.
        struct Testigo
        {
            std::function<void()> alIrse;
            ~Testigo() { alIrse(); }
        };
        auto testigo = std::make_shared<Testigo>();
        testigo->alIrse = [&] {
            {
                const std::lock_guard cerrojo(mutex);
                terminadaAlIrse = futuro.isFinished();
            }
            ida.abrir();
        };
        Compuerta puesta;
        {
            const std::lock_guard cerrojo(mutex);
            futuro = EscrituraEnOrden::encolar(
                ruta, [&puesta, testigo = std::move(testigo), escribir = escrituraDe(carpeta, 1)] {
                    puesta.esperar();
                    return escribir();
                });
        }
        puesta.abrir();
        QCOMPARE(futuro.result(), std::nullopt);
        ida.esperar();
        const std::lock_guard cerrojo(mutex);
        QCOMPARE(terminadaAlIrse, std::optional(false));
        QCOMPARE(numeroDe(*CopiaLocal::leer(codigo, carpeta)), 1);
    }

    // On a full disk the write on the writer's thread fails with the reason, the copy before it
    // stays as it was, and nothing half-written is left beside it.
    void unDiscoLlenoDejaLaCopiaAnteriorYDiceElMotivo()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString carpeta = dir.path();
        const QString ruta = carpeta + u'/' + CopiaLocal::nombreArchivo(codigo);
        QCOMPARE(EscrituraEnOrden::encolar(ruta, escrituraDe(carpeta, 1)).result(), std::nullopt);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QByteArray antes = archivo.readAll();
        archivo.close();

        std::optional<QString> fallo;
        {
            const LimiteTamano lleno(antes.size() / 2);
            fallo = EscrituraEnOrden::encolar(ruta, escrituraDe(carpeta, 2)).result();
        }
        QVERIFY(fallo);
        QVERIFY2(!fallo->isEmpty(), "sin motivo");
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QCOMPARE(archivo.readAll(), antes);
        QCOMPARE(temporales(carpeta), QStringList());
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_EscrituraEnOrden)
#include "tst_EscrituraEnOrden.moc"
