#pragma once

// A speech engine for the read-aloud suites: it speaks nothing and needs no audio device. It
// keeps every sentence it was handed, reports an utterance's end only when the test says the
// sentence was spoken (`terminar`), never reports one it was stopped in, and fails on demand.

#include "plataforma/Sintetizador.h"

#include <QList>

class SintetizadorPrueba : public Sintetizador
{
public:
    QList<VozSintetizador> lista;
    QList<Enunciado> dichos;
    bool hablando = false;
    bool enPausa = false;
    int detenciones = 0;

    QList<VozSintetizador> voces() override { return lista; }

    std::optional<VozSintetizador> vozPorOmision(const QString &idioma) override
    {
        const QString prefijo = idioma.left(2).toLower();
        for (const VozSintetizador &voz : std::as_const(lista)) {
            if (!prefijo.isEmpty() && voz.idioma.toLower().startsWith(prefijo))
                return voz;
        }
        return std::nullopt;
    }

    void decir(const Enunciado &enunciado) override
    {
        dichos.append(enunciado);
        hablando = true;
        enPausa = false;
    }
    void pausar() override { enPausa = hablando; }
    void continuar() override { enPausa = false; }
    void detener() override
    {
        ++detenciones;
        hablando = false;
        enPausa = false;
    }

    // The sentence being said was spoken to its end.
    void terminar()
    {
        if (!hablando || enPausa)
            return;
        hablando = false;
        Q_EMIT terminado();
    }
    void fallar(const QString &motivo)
    {
        hablando = false;
        Q_EMIT fallo(motivo);
    }

    QStringList textos() const
    {
        QStringList lista;
        for (const Enunciado &e : dichos)
            lista.append(e.texto);
        return lista;
    }
};
