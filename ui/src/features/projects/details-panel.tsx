// The panel of the expanded project's details. Its rows are rows of the windowed list like any other;
// the panel itself is drawn once behind them, from its first row to its last, with the guide line,
// and its last row holds the add button or the form for a new detail.
import { InlineTitleForm } from "../../controls/inline-title-form";
import { PlusIcon } from "../../controls/icons";

interface DetailsPanelProps {
  /** Offset of the panel's top and bottom edge from the top of the list. */
  top: number;
  bottom: number;
  hasDetails: boolean;
}

export function DetailsPanel({ top, bottom, hasDetails }: DetailsPanelProps) {
  return (
    <div className="details-panel" aria-hidden="true" style={{ top, height: Math.max(0, bottom - top) }}>
      {hasDetails && <span className="tree-line" />}
    </div>
  );
}

interface DetailsPanelEndProps {
  adding: boolean;
  onStartAdding: () => void;
  onSaveDetail: (title: string) => Promise<void>;
  onCancelAdding: () => void;
}

export function DetailsPanelEnd({
  adding,
  onStartAdding,
  onSaveDetail,
  onCancelAdding,
}: DetailsPanelEndProps) {
  // A cell of the list's grid; the button stays out of the Tab order, the form's field does not.
  return adding ? (
    <div role="gridcell" className="detail-row detail-input-row">
      <span />
      <InlineTitleForm placeholder="Tytuł detalu" onSave={onSaveDetail} onCancel={onCancelAdding} />
    </div>
  ) : (
    <span role="gridcell">
      <button type="button" className="add-detail-button" tabIndex={-1} onClick={onStartAdding}>
        <PlusIcon size={18} />
        Dodaj detal
      </button>
    </span>
  );
}
