#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The open scripts that take part in quitting the application. Each open editor registers its
// session here with its `alSalir`: an asynchronous question that flushes the editor, saves or
// asks about unsaved work and answers whether the application may quit. A session is held
// weakly and leaves the registry when it is destroyed.
//
// Quitting asks the sessions in the order they registered, one at a time, each answer awaited
// before the next question; the first refusal ends the asking. Nothing is undone or closed on a
// refusal: every session stays exactly as its own answer left it.
//
// Ending the application without asking (the desktop's logout, see `SenalesTerminacion`) calls
// each session's `alTerminar` instead, in the same order: it keeps the session's work without any
// question and says what it could not keep.
class SesionesAbiertas : public QObject
{
    Q_OBJECT

public:
    // True: this session agrees to quit. False: the user cancelled.
    using AlSalir = std::function<QCoro::Task<bool>()>;
    // Nothing when the session's work is kept; otherwise why it could not be, for the user.
    using AlTerminar = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit SesionesAbiertas(QObject *parent = nullptr);
    ~SesionesAbiertas() override;

    // The registry of the application, created on first use and owned by the application object.
    static SesionesAbiertas &shared();

    // Registers `sesion` (again: replaces its questions). It stays until it is destroyed or
    // `quitar` is called. A session without `alTerminar` has nothing to keep when the application
    // ends without asking.
    void registrar(QObject *sesion, AlSalir alSalir, AlTerminar alTerminar = {});
    void quitar(QObject *sesion);

    // The live sessions, in the order they registered.
    QList<QObject *> abiertas() const;
    bool vacia() const { return abiertas().isEmpty(); }

    // Asks every session that is open now, in turn. A session destroyed while an earlier one was
    // answering is not asked. True when every session asked agreed.
    QCoro::Task<bool> negociarSalida();
    // Ends every session that is open now without asking, in turn: what each could not keep, in
    // order (a session that throws counts as one that could not).
    QCoro::Task<QStringList> terminar();

private:
    struct Participante
    {
        QPointer<QObject> sesion;
        AlSalir alSalir;
        AlTerminar alTerminar;
    };

    void olvidarMuertas();

    QList<Participante> m_participantes;
};
