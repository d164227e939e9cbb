// The wheel rules: the reducer the host runs for every wheel action, and the
// host's settle timer that ends a spin nobody else has settled.
import { defaultRulesDeps, type Commit, type RulesDeps } from '../../room/reducer';
import { cutUnits, randomBase36 } from '../../room/player-id';
import { isHostId, type GameAction, type RoomState } from '../../room/types';
import { asText, cutPresetName, ITEM_TEXT_MAX, ITEMS_MAX, WHEEL_COLORS, WHEEL_ICONS, type WheelItem } from './presets';
import { initWheelGame, WHEEL_SPIN_MS, type WheelGameData } from './state';

/** The host settles a spin this long after its animation would have ended. */
export const HOST_SETTLE_GRACE_MS = 120;
const MIN_TURNS = 7;
const TURN_CHOICES = 3;
/** Part of a segment, around its centre line, where the pointer may land. */
const LANDING_SPAN = 0.52;
const UNKNOWN_SPINNER = '酒友';

type TimerHandle = ReturnType<typeof setTimeout>;

/** The rules' dependencies and where the record installed in place of another game's comes from. */
export interface WheelDeps extends RulesDeps {
  init: () => WheelGameData;
}

/** One settle timer for the whole page; only the host's device ever starts it. */
let hostSettleTimer: { handle: TimerHandle; clear: (handle: TimerHandle) => void } | null = null;

function cancelHostSettle(): void {
  if (hostSettleTimer) hostSettleTimer.clear(hostSettleTimer.handle);
  hostSettleTimer = null;
}

function mod360(deg: number): number {
  return ((deg % 360) + 360) % 360;
}

function finiteOr(value: unknown, fallback: number): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : fallback;
}

/** The disk angle in [0, 360) that puts item `index` of `count`, `offset` degrees off its centre, under the pointer. */
export function landingAngle(index: number, count: number, offset: number): number {
  const seg = 360 / count;
  return mod360(360 - ((index + 0.5) * seg + offset));
}

/** The angles of a spin from `current` that comes to rest at `target` after `turns` whole turns. */
export function spinAngles(current: number, target: number, turns: number): { startDeg: number; rotationDeg: number } {
  const delta = mod360(target - mod360(current));
  return { startDeg: current, rotationDeg: current + turns * 360 + delta };
}

function pick(random: () => number, count: number): number {
  return Math.min(count - 1, Math.max(0, Math.floor(random() * count)));
}

function updateItems(state: RoomState, game: WheelGameData, actorId: string, action: GameAction, deps: WheelDeps): boolean {
  if (!isHostId(state, actorId) || state.locked || game.phase === 'spinning') return false;
  const entries: unknown[] = Array.isArray(action.items) ? action.items : [];
  const items: WheelItem[] = [];
  entries.forEach((entry, c) => {
    const rec = entry && typeof entry === 'object' ? (entry as Record<string, unknown>) : {};
    const text = cutUnits(asText(rec.text).trim(), ITEM_TEXT_MAX);
    if (!text) return;
    items.push({
      id: 'w_' + c + '_' + randomBase36(4, deps.random),
      text,
      icon: asText(rec.icon).trim() || WHEEL_ICONS[c % WHEEL_ICONS.length],
      // Colours follow the position in the list sent, so a dropped entry leaves a gap.
      color: WHEEL_COLORS[c % WHEEL_COLORS.length],
    });
  });
  if (items.length < 2) return false;
  const presetId = asText(action.presetId);
  if (presetId) game.presetId = presetId;
  const presetName = cutPresetName(asText(action.presetName).trim());
  if (presetName) game.presetName = presetName;
  game.items = items.slice(0, ITEMS_MAX);
  game.phase = 'idle';
  game.selectedIndex = -1;
  game.resultText = '';
  game.resultIcon = '';
  return true;
}

function spin(state: RoomState, game: WheelGameData, actorId: string, deps: WheelDeps): boolean {
  const n = game.items.length;
  if (game.phase === 'spinning' || n < 2) return false;
  const seg = 360 / n;
  const index = pick(deps.random, n);
  const offset = (deps.random() - 0.5) * seg * LANDING_SPAN;
  const turns = MIN_TURNS + pick(deps.random, TURN_CHOICES);
  const { startDeg, rotationDeg } = spinAngles(finiteOr(game.rotationDeg, 0), landingAngle(index, n, offset), turns);
  const item = game.items[index];
  const sender = state.players.find((p) => p.id === actorId);
  game.startDeg = startDeg;
  game.rotationDeg = rotationDeg;
  game.selectedIndex = index;
  game.resultText = asText(item?.text);
  game.resultIcon = asText(item?.icon);
  game.spinnerName = sender?.name || UNKNOWN_SPINNER;
  game.phase = 'spinning';
  game.spinSeq = finiteOr(game.spinSeq, 0) + 1;
  game.spinDurationMs = WHEEL_SPIN_MS;
  return true;
}

/** After the spin's commit: the host ends this spin itself should no settle message arrive first. */
function startHostSettle(state: RoomState, game: WheelGameData, commit: Commit, deps: WheelDeps): void {
  cancelHostSettle();
  const seq = game.spinSeq;
  const handle = deps.setTimer(() => {
    if (hostSettleTimer?.handle === handle) hostSettleTimer = null;
    if (!deps.isLive(state) || state.gameType !== 'wheel') return;
    const now = state.gameData as unknown as WheelGameData | null;
    if (!now || now.phase !== 'spinning' || now.spinSeq !== seq) return;
    now.phase = 'settled';
    commit();
  }, game.spinDurationMs + HOST_SETTLE_GRACE_MS);
  hostSettleTimer = { handle, clear: deps.clearTimer };
}

function isWheelRecord(data: unknown): boolean {
  return !!data && typeof data === 'object' && Array.isArray((data as Record<string, unknown>).items);
}

export function wheelReducer(
  state: RoomState,
  actorId: string,
  action: GameAction,
  commit: Commit,
  given: Partial<WheelDeps> = {},
): void {
  const deps: WheelDeps = { ...defaultRulesDeps, init: () => initWheelGame(), ...given };
  if (!isWheelRecord(state.gameData)) state.gameData = { ...deps.init() };
  const game = state.gameData as unknown as WheelGameData;
  switch (action.type) {
    case 'WHEEL_UPDATE_ITEMS':
      if (updateItems(state, game, actorId, action, deps)) commit();
      return;
    case 'WHEEL_SPIN':
      if (!spin(state, game, actorId, deps)) return;
      commit();
      startHostSettle(state, game, commit, deps);
      return;
    case 'WHEEL_SETTLE':
      if (game.phase !== 'spinning') return;
      cancelHostSettle();
      game.phase = 'settled';
      commit();
      return;
  }
}
