#pragma once

#include "escritura/Sprint.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class SesionGuion;

// The writing-activity tracker of one open script: how many words the user added and deleted,
// counted by the collaboration core against a baseline of the document. Words that arrive from
// other writers, undo or imports are adopted into the baseline, so they never count as the
// user's.
//
// This tracker counts words only and keeps them here: the service's totals of the day, sprints and
// the clock of active time, and sending the activity to the service, are not part of it yet, so
// `enviar` sends nothing and the counts stay pending. Today's figures are what this run counted:
// the words added since the script opened, and no active seconds. Until sprints exist there is
// never a current sprint, and the sprint display keeps its defaults ("anclado", not collapsed); the
// editor window already reads them for its menus and shows the sprint sheets through them.
class EscrituraGuion : public QObject
{
    Q_OBJECT

public:
    // Activity counted and not yet sent.
    struct Actividad
    {
        std::int64_t agregadas = 0;
        std::int64_t borradas = 0;
        bool operator==(const Actividad &) const = default;
    };

    explicit EscrituraGuion(QObject *parent = nullptr);

    SesionGuion *sesion() const { return m_sesion; }
    void setSesion(SesionGuion *sesion) { m_sesion = sesion; }
    // The script's number on the service, from its live channel's name.
    std::optional<qint64> guionNumero() const { return m_guionNumero; }
    void setGuionNumero(std::optional<qint64> numero) { m_guionNumero = numero; }

    bool activo() const { return m_activo; }
    std::optional<qint64> usuarioId() const { return m_usuarioId; }
    const Actividad &pendiente() const { return m_pendiente; }

    // Starts counting for the user from the document as it is now.
    QCoro::Task<> iniciar(qint64 usuarioId, bool puedeEditar);
    // The text view reports typed keys here; only then does `confirmar` ask the core.
    void marcarEscritura() { m_escribio = true; }
    // Adds the words typed since the baseline to the pending activity. Never fails.
    void confirmar(bool final);
    // Takes the document as it is now as the new baseline. Never fails.
    void adoptar();
    // Stops the clock of active time.
    void detenerReloj();
    QCoro::Task<> enviar();

    // Words added and active writing seconds today, and whether the day's figures are worth
    // showing (some word or second counted).
    std::int64_t hoyAgregadas() const { return m_hoyAgregadas; }
    std::int64_t hoySegundos() const { return m_hoySegundos; }
    bool mostrarHoy() const { return m_hoyAgregadas >= 1 || m_hoySegundos > 0; }

    // The current writing sprint; none until sprints exist.
    const std::optional<Sprint> &sprint() const { return m_sprint; }
    // How the sprint is shown ("anclado" by default) and whether its panel is collapsed.
    const QString &prefsModo() const { return m_prefsModo; }
    bool prefsContraida() const { return m_prefsContraida; }
    // The finished sprint whose end card is to be shown; the editor window clears it when the
    // card's sheet closes.
    const std::optional<Sprint> &tarjeta() const { return m_tarjeta; }
    void setTarjeta(std::optional<Sprint> tarjeta);
    // The sprint start sheet is shown; the editor window clears it when that sheet closes.
    bool inicioAbierto() const { return m_inicioAbierto; }
    void setInicioAbierto(bool abierto);
    // Stores a sprint as JSON under "tl.escritura.sprint." and the user's id, or removes that key
    // for nothing. Without a user there is no key, and nothing is stored.
    void guardar(const std::optional<Sprint> &sprint);

Q_SIGNALS:
    void hoyCambiado();
    void sprintCambiado();
    void prefsCambiadas();
    void tarjetaCambiada();
    void inicioAbiertoCambiado();

private:
    std::optional<int> documento() const;

    QPointer<SesionGuion> m_sesion;
    std::optional<qint64> m_guionNumero;
    std::optional<qint64> m_usuarioId;
    bool m_activo = false;
    bool m_puedeEditar = false;
    bool m_escribio = false;
    Actividad m_pendiente;
    std::int64_t m_hoyAgregadas = 0;
    std::int64_t m_hoySegundos = 0;
    std::optional<Sprint> m_sprint;
    QString m_prefsModo = QStringLiteral("anclado");
    bool m_prefsContraida = false;
    std::optional<Sprint> m_tarjeta;
    bool m_inicioAbierto = false;
};
