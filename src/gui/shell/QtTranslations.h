#pragma once
// The toolkit's own texts (standard buttons, file dialogs) in Russian, as the rest of the
// program speaks.

class QTranslator;

// Loads the toolkit's Russian texts from its installed translations; false when they are not
// installed (the texts then stay in English).
bool LoadQtTranslations(QTranslator& translator);
