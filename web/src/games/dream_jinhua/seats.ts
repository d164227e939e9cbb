// Seats follow the room's players: the host's reducer and every device's view
// run the same sync, so all devices show the same seats and the same dealer.
import type { RoomPlayer } from '../../room/types';
import { DREAM_MAX_SEATS, type DreamGameData } from './state';

export function syncSeats(game: Pick<DreamGameData, 'seatOrder' | 'dealerId'>, players: readonly RoomPlayer[]): void {
  const ids = new Set(players.map((p) => p.id));
  const seats = (Array.isArray(game.seatOrder) ? game.seatOrder : []).filter((id) => ids.has(id));
  for (const p of players) {
    if (seats.length >= DREAM_MAX_SEATS) break;
    if (!seats.includes(p.id)) seats.push(p.id);
  }
  game.seatOrder = seats;
  if (!game.dealerId || !ids.has(game.dealerId)) game.dealerId = seats[0] ?? null;
}
