/*
 * Tests the storing of one token per server address, mostly against a store in memory and finally
 * against the system's own. Llavero works on the store last given to usarAlmacen(), so init() sets
 * a fresh one before each test and keeps a pointer to count its entries or make it refuse.
 */
#include "servicio/Llavero.h"

#include "RegistroPruebas.h"

#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

class tst_Llavero : public QObject
{
    Q_OBJECT

    Llavero::AlmacenMemoria *m_memoria = nullptr;

    // StrictMode gives an invalid QUrl for malformed text instead of repairing it, so a key cannot
    // differ silently from the address written in the test.
    static QUrl url(const QString &texto) { return QUrl(texto, QUrl::StrictMode); }

private Q_SLOTS:
    void init()
    {
        auto memoria = std::make_unique<Llavero::AlmacenMemoria>();
        // Taken before the move, which leaves memoria null. Llavero owns the store from then on,
        // so the pointer must not be used once another store is set.
        m_memoria = memoria.get();
        Llavero::usarAlmacen(std::move(memoria));
    }

    void laClaveEsLaDireccionTalCual()
    {
        // The final slash is kept as written, so the same server with and without it has two
        // separate entries.
        QCOMPARE(Llavero::clave(url(u"http://127.0.0.1:8000/"_s)), u"http://127.0.0.1:8000/"_s);
        QCOMPARE(Llavero::clave(url(u"https://t.test"_s)), u"https://t.test"_s);
        QCOMPARE(Llavero::servicio, QLatin1String("Tavorline Dravelin"));
    }

    void guardarReemplazaSoloLaEntradaDeEsaDireccion()
    {
        const QUrl a = url(u"https://a.test/"_s);
        const QUrl sinBarra = url(u"https://a.test"_s);
        const QUrl b = url(u"https://b.test/"_s);
        Llavero::guardar(u"viejo"_s, a);
        Llavero::guardar(u"otro"_s, b);
        Llavero::guardar(u"sin barra"_s, sinBarra);
        // Four stores leave three entries: this one replaces "viejo", and the address without the
        // slash keeps its own token.
        Llavero::guardar(u"nuevo"_s, a);

        QCOMPARE(m_memoria->entradas().size(), 3);
        QCOMPARE(Llavero::leer(a), std::optional<QString>(u"nuevo"_s));
        QCOMPARE(Llavero::leer(b), std::optional<QString>(u"otro"_s));
        QCOMPARE(Llavero::leer(sinBarra), std::optional<QString>(u"sin barra"_s));
    }

    void leerYBorrarLoQueNoEstaNoHaceNada()
    {
        const QUrl a = url(u"https://a.test/"_s);
        QCOMPARE(Llavero::leer(a), std::nullopt);
        Llavero::borrar(a);
        Llavero::guardar(u"t"_s, url(u"https://b.test/"_s));
        Llavero::borrar(a);
        QCOMPARE(m_memoria->entradas().size(), 1);
        Llavero::borrar(url(u"https://b.test/"_s));
        QVERIFY(m_memoria->entradas().isEmpty());
    }

    void unRechazoDejaLaDireccionSinToken()
    {
        const QUrl a = url(u"https://a.test/"_s);
        Llavero::guardar(u"viejo"_s, a);
        m_memoria->rechazar(true);
        try {
            Llavero::guardar(u"secreto-nuevo"_s, a);
            QFAIL("el llavero aceptó el token");
        } catch (const ErrorLlavero &error) {
            QVERIFY(!error.descripcion().contains(u"secreto"_s));
        }
        // The earlier token must not survive a failed replacement, or a later read would bring
        // back "viejo" as if it were current.
        QCOMPARE(Llavero::leer(a), std::nullopt);
    }

    // The desktop's Secret Service: present on a desktop, usually absent on a build machine.
    // Either the token comes back exactly and goes away again, or storing fails and nothing at
    // all was kept (no plaintext fallback).
    void elAlmacenDelSistemaGuardaOFallaSinDejarRastro()
    {
        Llavero::usarAlmacen(Llavero::almacenSistema());
        // The random part gives each run an address of its own, so no existing entry is
        // overwritten or mistaken for this one.
        const QUrl servidor(u"http://127.0.0.1:1/prueba-"_s
                            + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // The "ñ" shows whether text outside ASCII survives the way into the store and back.
        const QString token = u"token-de-prueba-ñ"_s;
        bool guardado = true;
        try {
            Llavero::guardar(token, servidor);
        } catch (const ErrorLlavero &error) {
            guardado = false;
            QVERIFY(!error.descripcion().contains(token));
            qInfo("sin Secret Service: %s", qPrintable(error.descripcion()));
        }
        if (guardado) {
            QCOMPARE(Llavero::leer(servidor), std::optional<QString>(token));
            Llavero::borrar(servidor);
        }
        // Checked on both paths: after the deletion, and after a refusal.
        QCOMPARE(Llavero::leer(servidor), std::nullopt);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Llavero)
#include "tst_Llavero.moc"
