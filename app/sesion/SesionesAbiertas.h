#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// The open scripts that take part in quitting the application. Each open editor registers its
// session here with its `alSalir`: an asynchronous question that flushes the editor, saves or
// asks about unsaved work and answers whether the application may quit. A session is held
// weakly and leaves the registry when it is destroyed.
//
// Quitting asks the sessions in the order they registered, one at a time, each answer awaited
// before the next question; the first refusal ends the asking. Nothing is undone or closed on a
// refusal: every session stays exactly as its own answer left it.
class SesionesAbiertas : public QObject
{
    Q_OBJECT

public:
    // True: this session agrees to quit. False: the user cancelled.
    using AlSalir = std::function<QCoro::Task<bool>()>;

    explicit SesionesAbiertas(QObject *parent = nullptr);
    ~SesionesAbiertas() override;

    // The registry of the application, created on first use and owned by the application object.
    static SesionesAbiertas &shared();

    // Registers `sesion` (again: replaces its question). It stays until it is destroyed or
    // `quitar` is called.
    void registrar(QObject *sesion, AlSalir alSalir);
    void quitar(QObject *sesion);

    // The live sessions, in the order they registered.
    QList<QObject *> abiertas() const;
    bool vacia() const { return abiertas().isEmpty(); }

    // Asks every session that is open now, in turn. A session destroyed while an earlier one was
    // answering is not asked. True when every session asked agreed.
    QCoro::Task<bool> negociarSalida();

private:
    struct Participante
    {
        QPointer<QObject> sesion;
        AlSalir alSalir;
    };

    void olvidarMuertas();

    QList<Participante> m_participantes;
};
