#pragma once

#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Nexvia;
class QLabel;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class SesionGuion;

// The sheet in which the user goes through the results of the script's last AI breakdown or
// breakdown revision before any of them enters the breakdown: the suggested elements (omissions
// after a revision), the revision's corrections and findings, and the proposed script days.
//
// It keeps no results of its own: every list is read again from the script's assistant client and
// the session's lines whenever either changes, and every action either changes the breakdown
// through the session or tells the service through the client. The tasks an action starts are
// neither kept nor cancelled, and they outlive the sheet.
class VistaSugerenciasIa : public QDialog
{
    Q_OBJECT

public:
    // Moves the editor to the line with that id.
    using Ir = std::function<void(const QString &renglonId)>;

    // `numeros`: the scene number shown in the scene index, by heading id.
    VistaSugerenciasIa(SesionGuion &sesion, QHash<QString, QString> numeros, Ir ir = {},
                       QWidget *padre = nullptr);

    // "sugerencias", "correcciones", "hallazgos" or "dias".
    const QString &pestana() const { return m_pestana; }
    // The category open in the suggestions tab; none shows the summary.
    const std::optional<QString> &categoria() const { return m_categoria; }

    // Keeps the selected tab while it has work, else moves to the first tab that has some.
    void elegirPestana();
    // Puts the suggestions into the breakdown as one edit, then tells the service: with `todas`,
    // once the script holding them is sent and saved, that every suggestion is finished with;
    // otherwise that these were accepted.
    void aceptar(const QList<QJsonObject> &sugerencias, bool todas);
    // Applies the corrections in order as one breakdown edit, then reports each as applied, one
    // after another, also one that could not be applied.
    void aplicar(const QList<QJsonObject> &correcciones);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    friend class tst_VistaSugerenciasIa;
    friend class tst_VistaRevisionIa;
    friend class tst_HojasNexvia;

    // What the sheet shows, read from the client and the session at one moment.
    struct Lectura
    {
        QList<QJsonObject> vigentes;
        std::optional<QJsonObject> revision;
        QList<QJsonObject> correcciones;
        QList<QJsonObject> hallazgos;
        QMap<QString, QJsonObject> scriptDays;
        // The heading position opening each line's scene, by line id.
        QHash<QString, qsizetype> escenas;
    };
    Lectura leer() const;
    bool tieneTrabajo(const Lectura &lectura, const QString &pestana) const;

    // Changes of the client or the session are drawn once per turn of the event loop.
    void programarRefresco();
    void refrescar();
    void refrescarPestanas(const Lectura &lectura);
    void alCambiarPendientes();

    // The suggestions tab: its summary (VistaSugerenciasIa.cpp) and its category view
    // (VistaSugerenciasIaCategoria.cpp).
    QWidget *construirResumen(const Lectura &lectura);
    QWidget *construirCategoria(const Lectura &lectura, const QString &categoria);
    QWidget *construirGrupo(const Lectura &lectura, const QString &clave,
                            const QList<QJsonObject> &grupo);
    QWidget *construirBarraUnir(const QString &categoria);
    void abrirCategoria(const std::optional<QString> &categoria);
    void marcar(const QString &clave, bool marcado);
    void unir(const QString &categoria);
    void descartarTodas();

    // The corrections, findings and script-days tabs (VistaRevisionIa.cpp).
    QWidget *construirCorrecciones(const Lectura &lectura);
    QWidget *construirHallazgos(const Lectura &lectura);
    QWidget *construirDias(const Lectura &lectura);
    // Fills the edited script days from the records, once, when the sheet is shown.
    void llenarDias();
    // Asks, then applies the corrections that can be applied now: changes of category and name
    // first, merges last.
    void aplicarTodas();
    void aplicarScriptDays();
    // Closes the sheet, then moves the editor to the line.
    void irA(const QString &renglonId);

    QPointer<SesionGuion> m_sesion;
    QPointer<Nexvia> m_nexvia;
    QHash<QString, QString> m_numeros;
    Ir m_ir;

    QString m_pestana = QStringLiteral("sugerencias");
    std::optional<QString> m_categoria;
    QSet<QString> m_marcados;
    QString m_nombreUnir;
    // The script day being edited, by heading id; lost when the sheet closes.
    QMap<QString, QString> m_dias;

    bool m_mostrada = false;
    bool m_refrescoProgramado = false;
    bool m_actualizandoPestanas = false;

    QLabel *m_titulo = nullptr;
    QLabel *m_leyenda = nullptr;
    QTabBar *m_pestanas = nullptr;
    QStackedWidget *m_contenido = nullptr;
};
