// The preview translator and the bonus template phrases: pure logic, no page access.
export { translateScriptPreview } from "./translate.js";
export { loadBonusTemplates, bonusPhrase, setBonusTemplates } from "./templates.js";
export {
  splitConditionedStatements,
  splitStatementsPreview,
  conditionLabelPreview,
  jobClassLabel,
} from "./conditions.js";
export { mergeTaggedLinesPreview } from "./merge.js";
export { signedValueText, signedPercentText, plainValueText, percentValueText } from "./values.js";
