#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class AvisoConsentimiento;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QVBoxLayout;
class SesionGuion;

// The sheet from which the user has Nexvia translate the open script into a new copy: the source
// and target languages and a quality level, all offered by the service's translation options,
// which the sheet asks for when it is shown. It hands the job to the script's assistant, which
// follows it from there (the editor's banner shows it). Every opening starts afresh: source
// "auto", the service's suggested target, the "estandar" level, the consent box unticked.
class VistaTraducir : public QDialog
{
    Q_OBJECT

public:
    explicit VistaTraducir(SesionGuion &sesion, QWidget *padre = nullptr);

    // The level under the slider: the entry of "niveles" at its position, none past the end.
    std::optional<QJsonObject> elegido() const;
    // What the chosen level promises, by its "clave"; empty for any other key or no level.
    static QString descripcion(const std::optional<QJsonObject> &nivel);
    // The start button's label.
    QString boton() const;

    // Records the consent when it is missing, then starts the job; on success the sheet closes.
    // A failure stays on the sheet as its error, with the user's choices.
    QCoro::Task<> traducir();

    // Closes the sheet; an options load still under way is dropped.
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    friend class tst_VistaTraducir;

    // Asks the service for the options; the answer is dropped once the sheet has closed.
    QCoro::Task<> cargar();
    // The pickers and the level block, once the options are in.
    void construirOpciones();
    // Shows what the state says now: the indicator, the red texts, the notice, the button.
    void actualizar();
    // The levels of the options; empty unless "niveles" is a list of records.
    QList<QJsonObject> niveles() const;

    QPointer<SesionGuion> m_sesion;
    std::optional<QJsonObject> m_opciones;
    QString m_origen = QStringLiteral("auto");
    QString m_destino;
    int m_nivel = 1;
    bool m_acepto = false;
    bool m_enviando = false;
    std::optional<QString> m_error;
    // Counts the loads: an answer for an older one, or for a closed sheet, is dropped.
    quint64 m_carga = 0;
    bool m_cargaPedida = false;

    QVBoxLayout *m_columna = nullptr;
    QProgressBar *m_cargando = nullptr;
    QWidget *m_bloque = nullptr;
    QComboBox *m_comboOrigen = nullptr;
    QComboBox *m_comboDestino = nullptr;
    QLabel *m_mismoIdioma = nullptr;
    QLabel *m_nombreNivel = nullptr;
    QSlider *m_deslizador = nullptr;
    QLabel *m_descripcion = nullptr;
    QLabel *m_errorNivel = nullptr;
    AvisoConsentimiento *m_aviso = nullptr;
    QLabel *m_errorTexto = nullptr;
    QPushButton *m_empezar = nullptr;
};
