#pragma once

#include "servicio/RegistrosServicio.h"

#include <QLineEdit>

#include <functional>

// The in-place rename field a card or row shows over its title. It starts with the title selected
// and the focus in it. Return or losing the focus commits, Escape cancels; whichever comes first
// is the only one that counts: the field then calls `terminar` at once (which usually destroys
// it) and, for a commit, asks the library to rename with the text as typed. The library trims
// it and ignores a blank or unchanged name.
class CampoNombre : public QLineEdit
{
    Q_OBJECT

public:
    CampoNombre(const GuionResumen &guion, std::function<void()> terminar,
                QWidget *parent = nullptr);

    bool listo() const { return m_listo; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    void guardar();
    void cancelar();

    GuionResumen m_guion;
    std::function<void()> m_terminar;
    bool m_listo = false;
};
