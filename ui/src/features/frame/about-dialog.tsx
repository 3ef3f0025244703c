// The About box. It closes only through "Zamknij": neither Escape nor a press on the backdrop does.
import { useEffect, useId, useRef } from "react";

import { Modal } from "../../controls/modal";

const HINTS = [
  "Kliknij projekt, aby rozwinąć lub zwinąć jego detale.",
  "Kliknij detal raz, aby go zaznaczyć. Kliknij detal dwa razy, aby otworzyć pełną treść.",
  "Kółko statusu: jedno kliknięcie oznacza ukończenie lub cofnięcie, dwa kliknięcia przenoszą do archiwum.",
  "Strzałki zmieniają kolejność elementów i zapisują ją od razu.",
  "Edytor zapisuje tytuł i treść automatycznie po krótkiej chwili oraz przy wyjściu.",
  "Archiwum znajdziesz w menu z trzema kropkami. Możesz tam przywracać elementy.",
  "Do przenoszenia danych między instalacjami używaj pliku wymiany Kelvo. Kopia bazy jest opcją awaryjną.",
];

export function AboutDialog({ onClose }: { onClose: () => void }) {
  const headingId = useId();
  const closeButton = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    closeButton.current?.focus();
  }, []);

  return (
    <Modal labelledBy={headingId}>
      <h2 id={headingId}>Kelvo</h2>
      {/* A stop of its own, so that its text scrolls by keys in a small window. */}
      <div className="modal-body" tabIndex={0}>
        <p>
          Kelvo to proste lokalne narzędzie do projektów, notatek i detali. Dane są zapisywane na Twoim
          komputerze w SQLite, bez chmury i bez logowania.
        </p>
        <ul className="about-list">
          {HINTS.map((hint) => (
            <li key={hint}>{hint}</li>
          ))}
        </ul>
      </div>
      <div className="modal-actions">
        <button ref={closeButton} type="button" className="primary-button" onClick={onClose}>
          Zamknij
        </button>
      </div>
    </Modal>
  );
}
