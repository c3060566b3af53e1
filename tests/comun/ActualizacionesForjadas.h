#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>

// Updates written byte by byte as yjs encodes them (lib0's numbers, strings and values), enough to
// forge entries of the record of steps of a script turned from the earlier layout, the changes
// they carry, and what a writer of an earlier version types.
class Codificador
{
public:
    void numero(quint64 n)
    {
        while (n >= 0x80) {
            m_bytes.append(char(0x80 | (n & 0x7f)));
            n >>= 7;
        }
        m_bytes.append(char(n));
    }
    void texto(const QByteArray &utf8)
    {
        numero(quint64(utf8.size()));
        m_bytes.append(utf8);
    }
    void byte(quint8 b) { m_bytes.append(char(b)); }
    // A value of lib0's "any": a whole number as yjs writes it (small ones as a varint, others as
    // a big-endian double).
    void valorNumero(double valor)
    {
        if (valor >= 0 && valor <= 63 && valor == double(quint8(valor))) {
            byte(125);
            byte(quint8(valor));
            return;
        }
        byte(123);
        quint64 bits;
        std::memcpy(&bits, &valor, sizeof bits);
        for (int i = 7; i >= 0; --i)
            byte(quint8(bits >> (8 * i)));
    }
    void valorBytes(const QByteArray &bytes)
    {
        byte(116);
        texto(bytes);
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// An update of one struct under `cliente` at `reloj` in a root type, with no origins, and an
// empty delete set: `contenido` writes the struct's info byte onwards after the parent.
template<typename Contenido>
QByteArray actualizacionDeUnStruct(double cliente, quint8 info, const QByteArray &raiz,
                                   const QByteArray &clave, Contenido contenido, quint64 reloj = 0)
{
    Codificador c;
    c.numero(1);
    c.numero(1);
    c.numero(quint64(cliente));
    c.numero(reloj);
    c.byte(info);
    c.numero(1);
    c.texto(raiz);
    if (!clave.isEmpty())
        c.texto(clave);
    contenido(c);
    c.numero(0);
    return c.bytes();
}

// `texto` inserted at the start of "guion" under `cliente`: a change a forged step may carry.
inline QByteArray textoAlComienzo(double cliente, const QByteArray &texto)
{
    return actualizacionDeUnStruct(cliente, 4, "guion", {},
                                   [&](Codificador &c) { c.texto(texto); });
}

// The entry `id` → {base, objetivo, cambio} of "migraciones", written under `escritor` at
// `reloj`.
inline QString entradaFalsa(double escritor, double id, double base, const QByteArray &cambio,
                            quint64 reloj = 0)
{
    const QByteArray clave = QByteArray::number(qint64(id));
    return QString::fromLatin1(actualizacionDeUnStruct(
                                   escritor, 8 | 32, "migraciones", clave,
                                   [&](Codificador &c) {
                                       c.numero(1);
                                       c.byte(118);
                                       c.numero(3);
                                       c.texto("base");
                                       c.valorNumero(base);
                                       c.texto("objetivo");
                                       c.valorNumero(1);
                                       c.texto("cambio");
                                       c.valorBytes(cambio);
                                   },
                                   reloj)
                                   .toBase64());
}

// Raw deflate, as fflate reads it: zlib's stream without its header and checksum.
inline QByteArray deflar(const QByteArray &datos, int nivel = 9)
{
    const QByteArray zlib = qCompress(datos, nivel);
    return zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
}

// Where a writer of an earlier version typed into a line's text: the character it typed after and
// the one it typed before, as the first struct of its update names them (origin, right origin).
struct LugarDeTecleo
{
    quint64 clienteIzquierda = 0;
    quint64 relojIzquierda = 0;
    quint64 clienteDerecha = 0;
    quint64 relojDerecha = 0;

    // Read from an update (Base64) of one string typed between two characters, as the core of
    // an earlier version writes it.
    static LugarDeTecleo de(const QString &actualizacion)
    {
        const QByteArray bytes = QByteArray::fromBase64(actualizacion.toLatin1());
        qsizetype i = 0;
        const auto natural = [&bytes, &i]() {
            quint64 n = 0;
            for (int desplazamiento = 0; i < bytes.size() && desplazamiento < 64;
                 desplazamiento += 7) {
                const auto b = quint8(bytes.at(i++));
                n |= quint64(b & 0x7f) << desplazamiento;
                if (b < 0x80)
                    break;
            }
            return n;
        };
        natural(); // how many writers' structs
        natural(); // how many structs of the first
        natural(); // its writer
        natural(); // its clock
        if (quint8(bytes.at(i++)) != (4 | 0x80 | 0x40))
            qFatal("La actualización no escribe un texto entre dos caracteres");
        LugarDeTecleo lugar;
        lugar.clienteIzquierda = natural();
        lugar.relojIzquierda = natural();
        lugar.clienteDerecha = natural();
        lugar.relojDerecha = natural();
        return lugar;
    }

    // The update of an earlier version's writer `cliente` typing `texto` at its clock `reloj`:
    // the first right after this place's left character, each later one after the one it typed
    // before, all before this place's right character.
    QString tecleo(quint64 cliente, quint64 reloj, const QByteArray &texto) const
    {
        Codificador c;
        c.numero(1);
        c.numero(1);
        c.numero(cliente);
        c.numero(reloj);
        c.byte(4 | 0x80 | 0x40);
        c.numero(reloj == 0 ? clienteIzquierda : cliente);
        c.numero(reloj == 0 ? relojIzquierda : reloj - 1);
        c.numero(clienteDerecha);
        c.numero(relojDerecha);
        c.texto(texto);
        c.numero(0);
        return QString::fromLatin1(c.bytes().toBase64());
    }
};
