#pragma once

#include "CampoFicha.h"
#include "EstadoPersonajes.h"
#include "MarcasCarril.h"

#include <QCoroTask>
#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class VentanaEditor;
class ListaPersonajes;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class SesionGuion;
class VistaCompararPresencia;

// The characters window of one open script, shown as a sheet of its editor window. It keeps its
// state in step with the script through the collaboration core, refreshing whenever the script's
// content, cast or configuration moves, and offers the operations its pieces share.
class VistaPersonajes : public QDialog
{
    Q_OBJECT

public:
    VistaPersonajes(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

    EstadoPersonajes &estado() { return m_e; }
    SesionGuion &sesion() const { return m_sesion; }
    VentanaEditor &control() const { return m_control; }

    // Reloads rows, characters and setup from the core and keeps `elegir` (else the selection)
    // selected when it is still in the list, else the first character.
    void refrescar(const std::optional<QString> &elegir = std::nullopt);
    void comparar();
    // Closes the window, then takes the script's caret to the scene.
    void irAEscena(const QString &id);
    // One cast change of the character.
    void escribir(const QString &nombre, const QJsonObject &claves);
    QString nuevoId();
    // Changes the setup in the window at once and stores it in the script configuration.
    void cambiarConfig(const std::function<void(ConfigPersonajes &)> &cambio);
    // Esc: a side panel, then a new moment or relation, then the comparison, then the window.
    void escape();
    // The first lane of the script's narrative structure, as the core's character calls take it.
    std::optional<QJsonObject> carril() const;
    // The marks of the structure's first two lanes; lanes after them are not drawn.
    QList<MarcasCarril> lineas() const;
    // Closes the window, then opens the project elements window once it has gone.
    void verEnElementos();

    void abrirComparar();
    void alternar(EstadoPersonajes::Panel panel);
    void elegir(const QString &nombre);

    // The sheet's sections for character `p`, or none when a section has nothing to show.
    QWidget *quienEs(const Personaje &p, QWidget *padre);
    QWidget *arco(const Personaje &p, QWidget *padre);
    QWidget *relaciones(const Personaje &p, QWidget *padre);
    QWidget *voz(const Personaje &p, QWidget *padre);

    // The profile: a field's proposal while the field is empty, and taking one or all of them.
    std::optional<QString> sugerencia(const Personaje &p, const QString &id) const;
    void usarSugerencia(const Personaje &p, const QString &id);
    void usarTodas(const Personaje &p, const QStringList &ids);
    void descartarSugerencia(const Personaje &p, const QString &id);
    void descartarTodas(const Personaje &p);
    // A field's typed text as it is stored: its first 5000 characters, or null when blank.
    void escribirCampo(const Personaje &p, const QString &id, const QString &texto);

    // The arc: writes of one moment, the new-moment editor and the assistant's proposals.
    void escribirMomento(const Personaje &p, const QString &id, const QString &escena,
                         const QString &texto);
    void nuevoMomento(const Personaje &p);
    void guardarMomento(const Personaje &p);
    void usarMomento(const Personaje &p, const Personaje::Momento &m);
    void descartarMomento(const Personaje &p, const Personaje::Momento &m);
    void usarTodos(const Personaje &p);
    void descartarTodos(const Personaje &p);
    // Every scene of the script as the choosers list it: (scene id, "Esc. N · location").
    QList<std::pair<QString, QString>> escenasParaElegir(const Personaje &p) const;

    // The relations: who can still be related to `p`, most shared scenes first, then by name.
    QList<std::pair<QString, qint64>> candidatos(const Personaje &p) const;
    void nuevaRelacion(const Personaje &p);
    void guardarRelacion(const Personaje &p);

    // The assistant: its button (key "quien" or "arco"), the notice under a section, the common
    // flow of a request (true when it answered) and the two requests.
    QWidget *botonIa(const QString &clave, const QString &titulo,
                     std::function<QCoro::Task<>()> accion, QWidget *padre);
    QWidget *avisoIa(const QString &texto, QWidget *padre);
    QCoro::Task<bool> llamarIa(QString clave, std::function<QCoro::Task<>()> trabajo);
    QCoro::Task<> llenarConIa(Personaje p);
    QCoro::Task<> proponerArco(Personaje p);

    // The setup panel: a new custom field from the typed name and kind, and deleting one.
    void agregarCampo();
    QCoro::Task<> borrarCampo(ConfigPersonajes::Campo campo);

    // The PDF export: the names it would export, and the export itself.
    QStringList nombresPdf() const;
    QCoro::Task<> exportar();

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    friend class tst_VistaPersonajes;
    friend class tst_VistaPersonajesSecciones;
    friend class tst_VistaPersonajesPdf;
    friend class tst_VistaPersonajesIa;
    friend class tst_VistaPersonajesCampos;

    void cerrar();
    void mostrar();
    void dibujar();
    // The sheet's editable text under `clave` (a character's name and the field, moment or
    // relation it edits): the one already on screen when there is one, so typed text and a
    // pending write survive the sheet being drawn again, else a new one.
    CampoFicha *campoFicha(const QString &clave, const QString &valor,
                           const CampoFicha::Opciones &opciones,
                           std::function<void(const QString &)> escribir, QWidget *padre);
    // The character of that name as the window now holds it.
    std::optional<Personaje> actual(const QString &nombre) const;
    QWidget *editorMomento(const Personaje &p, QWidget *padre);
    QWidget *editorRelacion(const Personaje &p, QWidget *padre);
    QWidget *propuestasArco(const Personaje &p, QWidget *padre);
    QWidget *filaMomento(const Personaje &p, const Personaje::Momento &m, QWidget *padre);
    QWidget *exportarPdf();
    QWidget *incluirOpcion(const QString &clave, const QString &titulo, QWidget *padre);
    QWidget *celdaCampo(const Personaje &p, const ConfigPersonajes::Campo &campo, QWidget *padre);
    QCoro::Task<> escribirConfiguracion();
    QCoro::Task<> consentirIa();
    QWidget *personalizar();
    QWidget *filaCampo(const ConfigPersonajes::Campo &campo, qsizetype posicion, QWidget *padre);
    QCoro::Task<> cargarEstructuras();

    SesionGuion &m_sesion;
    VentanaEditor &m_control;
    EstadoPersonajes m_e;
    bool m_mostrada = false;
    bool m_mostrando = false;
    bool m_otraVez = false;
    // The setup waiting to be stored while an earlier one is on its way; only the newest is kept.
    std::optional<QJsonObject> m_configPorGuardar;
    bool m_guardandoConfig = false;

    QPushButton *m_volver = nullptr;
    QLabel *m_titulo = nullptr;
    QLabel *m_resumen = nullptr;
    QPushButton *m_comparar = nullptr;
    QPushButton *m_exportar = nullptr;
    QPushButton *m_personalizar = nullptr;
    QStackedWidget *m_cuerpo = nullptr;
    ListaPersonajes *m_lista = nullptr;
    QScrollArea *m_desplazable = nullptr;
    QWidget *m_panel = nullptr;
    VistaCompararPresencia *m_comparacion = nullptr;
    QScrollArea *m_panelPdf = nullptr;
    QScrollArea *m_panelCampos = nullptr;
    // The new-field form; it keeps its values while the window lives.
    QString m_nuevoCampo;
    QString m_nuevoTipo = QStringLiteral("corto");
    QString m_errorCampo;
    bool m_exportando = false;
    // The sheet's editable texts by key, while they are on screen, and the one that held the
    // keyboard focus when the sheet was last drawn.
    QHash<QString, QPointer<CampoFicha>> m_campos;
    QPointer<CampoFicha> m_campoEnfocado;
    QSet<QString> m_usados;
};
