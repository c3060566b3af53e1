#pragma once

#include <QDialog>
#include <QPointer>

class CorrectorGuion;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class SesionGuion;

// The personal dictionary sheet: the user's own words, never marked as errors in any script.
// Adding a word accepts it in this window at once and stores it for the account; removing one
// marks it again at once, even where the script had accepted it, until the window opens again.
// The list follows the session's dictionary, sorted the way the user's language sorts.
class VistaDiccionarioPersonal : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ancho = 420;
    // Longer words are stored cut to this many characters.
    static constexpr int largoMaximo = 80;

    VistaDiccionarioPersonal(SesionGuion &sesion, CorrectorGuion &corrector,
                             QWidget *padre = nullptr);

    // The add field's text trimmed of spaces and line breaks, lower-cased and cut.
    static QString limpia(const QString &nueva);
    // The words as listed: a sorted copy.
    static QStringList ordenadas(const QStringList &palabras);

    void agregar();
    void quitar(const QString &palabra);

private:
    friend class tst_VistaConfigOrtografia;

    void redibujar();

    QPointer<SesionGuion> m_sesion;
    QPointer<CorrectorGuion> m_corrector;
    QLineEdit *m_nueva;
    QPushButton *m_agregar;
    QVBoxLayout *m_contenedor;
    QPointer<QWidget> m_lista;
};
