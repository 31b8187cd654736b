#pragma once
#include <QString>

// The tag reader every XML answer of the system goes through. Case-sensitive,
// on positions in the text: the content of the first "<tag>" up to the first
// "</tag>" of the whole text. Empty when the opening mark is missing, when the
// closing mark is missing or comes before the content, or when the element is
// empty. No nesting, attributes or escapes are understood.
QString extrai_tag(const QString& tag, const QString& texto);
