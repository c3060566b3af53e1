#pragma once

#include "produccion/PropuestaAgenda.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class Nexvia;
struct Disponibilidad;
class SesionGuion;

// Drives one scheduling run after another for one script: the options the sheet edits, the
// assistant's estimates asked once in batches, the locations' coordinates fetched once, and the
// proposal built off the GUI thread. Lives on the GUI thread; one per calendar window.
class GeneradorAgenda : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        bool estimarConIa READ estimarConIa WRITE setEstimarConIa NOTIFY estimarConIaCambiado)
    Q_PROPERTY(bool resumenes READ resumenes WRITE setResumenes NOTIFY resumenesCambiado)
    Q_PROPERTY(std::optional<QString> trabajando READ trabajando NOTIFY trabajandoCambiado)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorCambiado)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY ocupadoCambiado)
    Q_PROPERTY(double progreso READ progreso NOTIFY progresoCambiado)

public:
    // The assistant's answers, kept for every later run.
    struct CacheIa
    {
        QHash<QString, PropuestaAgenda::Duracion> duraciones;
        QHash<QString, QString> resumenes;
        QStringList avisos;
    };

    // `nexvia` is the script's assistant, none for a local script.
    GeneradorAgenda(SesionGuion *sesion, QList<FilaEscena> filas, Nexvia *nexvia = nullptr,
                    QObject *padre = nullptr);
    ~GeneradorAgenda() override;

    SesionGuion *sesion() const;
    Nexvia *nexvia() const;
    const QList<FilaEscena> &filas() const { return m_filas; }
    void setFilas(QList<FilaEscena> filas);
    const PropuestaAgenda::Opciones &opciones() const { return m_opciones; }
    void setOpciones(const PropuestaAgenda::Opciones &opciones);
    bool estimarConIa() const { return m_estimarConIa; }
    void setEstimarConIa(bool activo);
    bool resumenes() const { return m_resumenes; }
    void setResumenes(bool activo);
    const std::optional<QString> &trabajando() const { return m_trabajando; }
    const std::optional<QString> &error() const { return m_error; }
    // The whole run, consent and requests included: a second run waits for none.
    bool ocupado() const { return m_ocupado; }
    // The engine's progress from 0 to 1; -1 while it is unknown.
    double progreso() const { return m_progreso; }
    const std::optional<CacheIa> &cacheIa() const { return m_cacheIa; }
    const std::optional<QHash<QString, AgendaRodaje::Coordenadas>> &coordenadas() const
    {
        return m_coordenadas;
    }

    QHash<QString, FilaEscena> filasPorId() const;
    CalendarioRodaje cal() const;
    // The assistant may be asked: a cloud script whose service reports no refusal.
    bool puedeIa() const;

    // One run. `consentidoAqui`: the user turned on the assistant in the sheet, which shows the
    // consent. Nothing comes back when the run is busy, cancelled, or fails (then `error` says
    // why).
    QCoro::Task<std::optional<PropuestaAgenda>> generar(qint64 semilla, bool consentidoAqui);
    // Forgets the assistant's answers and the last failure, so the next run asks afresh.
    void olvidar();
    // Stops the engine; the pending run returns nothing and sets no `error`.
    void cancelar();
    // Shows why the proposal in hand was not used (the calendar changed under it), where a
    // run's failure would show.
    void rechazar(const QString &motivo);

Q_SIGNALS:
    void filasCambiadas();
    void opcionesCambiadas();
    void estimarConIaCambiado();
    void resumenesCambiado();
    void trabajandoCambiado();
    void errorCambiado();
    void ocupadoCambiado();
    void progresoCambiado();

private:
    friend class tst_GeneradorAgenda;
    friend class tst_VistaOpcionesAgenda;
    friend class tst_BarraPropuestaAgenda;

    struct Pedido
    {
        QStringList ids;
        QSet<QString> duracion;
        QSet<QString> resumen;
    };
    QCoro::Task<std::optional<QString>>
    estimar(Pedido pedido, CalendarioRodaje cal,
            QHash<QString, PropuestaAgenda::Duracion> *duraciones,
            QHash<QString, QString> *resumenes);
    QCoro::Task<> traerCoordenadas();
    // The availability test of one run, over copies taken when it starts.
    static PropuestaAgenda::Disponible disponibilidadDe(const CalendarioRodaje &cal,
                                                        const Disponibilidad &disponibilidad,
                                                        const QList<QJsonObject> &catalogo);
    PropuestaAgenda::Textos textosBanners() const;
    QJsonArray ejemplos(const CalendarioRodaje &cal) const;
    void setTrabajando(const std::optional<QString> &texto);
    void setError(const std::optional<QString> &texto);
    void setOcupado(bool ocupado);
    void setProgreso(double progreso);

    QPointer<SesionGuion> m_sesion;
    QPointer<Nexvia> m_nexvia;
    QList<FilaEscena> m_filas;
    PropuestaAgenda::Opciones m_opciones;
    bool m_estimarConIa = true;
    bool m_resumenes = true;
    std::optional<QString> m_trabajando;
    std::optional<QString> m_error;
    bool m_ocupado = false;
    double m_progreso = -1;
    std::optional<CacheIa> m_cacheIa;
    std::optional<QHash<QString, AgendaRodaje::Coordenadas>> m_coordenadas;
    // The running build's stop; replaced by every run, requested by `cancelar`.
    std::shared_ptr<std::stop_source> m_parada;
    // The build under way, waited for when the generator goes.
    QFuture<PropuestaAgenda::Armado> m_construccion;
    // Bumped by `cancelar`: a run that sees another number after a suspension gives up.
    quint64 m_corrida = 0;
    // What tests fix: the engine's iteration count (none: the build's 4000 ms budget), and a
    // look at each engine run from the thread it runs on.
    std::optional<int> m_iteraciones;
    std::function<void(const QList<AgendaRodaje::Strip> &)> m_enMotor;
};
